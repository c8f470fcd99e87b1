#pragma once
// Export of the helper library RelationWizard.so (C linkage, looked up by
// name): fixes a format's extended query before it runs.
//
// Form is the format form (a TComponent), Builder its TVRSQLBuilder and
// DataSet a closed TClientDataSet on the option form's connection (provider
// "pvdTemp"), all of the platform library the caller and this library share.
// Every chosen column is asked of the server under a condition no row meets;
// a column its table no longer has is dropped from the builder (not placed,
// no control) and the control that showed it is disabled, so the format runs
// without it. The base query is asked first: when even that fails (no
// server, no main table) nothing is dropped and the server's error is
// raised.
extern "C" void GetSQLFixed(void* Form, void* Builder, void* DataSet);
