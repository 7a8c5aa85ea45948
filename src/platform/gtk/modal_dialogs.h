#pragma once

// The program's own modal dialogs (file choosers, questions, the codec settings) each run a loop
// of their own inside the event loop's; ending the event loop does not end those. A quit ends
// them here.

namespace girandel::platform::gtk {

// Ends every modal dialog now running as cancelled; from then on none is started.
void end_modal_dialogs();

// True once end_modal_dialogs has run: a dialog about to start answers cancelled at once.
bool modal_dialogs_ended();

}  // namespace girandel::platform::gtk
