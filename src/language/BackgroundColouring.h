// Colouring and folding the whole text in the background, after a load or a
// change of language, reachable from the features that start it.
#pragma once

namespace qf {

// Colours the text from where its colouring stops to its end, a small slice
// at a time between the messages of the window, until it is all coloured. It
// waits while keys come in quick succession, and meanwhile the editor's own
// colouring steps aside wherever it would only hold up a key. An edit after
// that recolours only what is shown (the editor's own idle work); what lies
// further on is coloured when it is shown or when Fold All, a fold or
// printing reaches it. Calling it while it runs changes nothing.
void ColourWholeTextInBackground();

// The switch a language's lexer is given (MakePausable): set while the
// editor's own colouring is to leave the work to the one above.
const bool &EditorColouringPaused();

}  // namespace qf
