#pragma once
// A browser's event done to the session's controls as a user's hand would do
// it: mouse and key messages, the whole new text of an edit, a picked list
// entry, a check mark, the focus, a menu item, a form's close box. Runs on
// the UI thread, when the event's turn in the message queue comes.
#include <boost/json.hpp>

#include "Exceptions.h"

class TWebMirror;

// The event is refused: an unknown or vanished id, a control that cannot
// take it (hidden, disabled, behind a modal form), a field missing or of
// the wrong type. Nothing was done.
KESR_DECLARE_EXCEPTION(EWebEventError, Exception);

void ApplyWebEvent(TWebMirror& Mirror, const boost::json::object& Event);
