// A server-side library built in two versions, for the updater tests: the
// updater replaces version 1 by version 2.
extern "C" int ModuleVersion() { return MODULE_VERSION; }
