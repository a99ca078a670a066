#pragma once

struct TourScene;

// The dashboard's not-connected state, held for a picture: the accounting file is taken out of
// its place, as when the accounting program's file is gone, and the link is let go. The
// application then finds no file however often it looks again (its link keeper tries at each
// tick), and no check begun before can give the link back. Put back, the keeper links the file
// again by itself.
namespace accountingFileAway {

// Moves the file in use aside and lets the link go; the shell shows the not-connected panel.
void take(TourScene &scene);
// Puts the file back where it was.
void putBack(TourScene &scene);

} // namespace accountingFileAway

// The accounting file is linked and the dashboard shown: what a stop that let the link go
// waits for before the next one.
bool accountingLinked(TourScene &scene);
