#pragma once

#include <QString>

#include <chrono>

class DesktopContainer;
class QWidget;

// One running copy per data folder, decided before anything else of the run: the copy that
// cannot have its data folder (another copy holds it, or it cannot be reserved) only says why,
// in a message over its window whose one button ends it. It reads and writes no preference,
// shows no menu, opens no database, links no accounting file and calls nobody.
namespace CopyRefusal {

// How long a copy waits for another that holds the data folder to end (one closed a moment
// ago) before it says that the application is already open.
inline constexpr std::chrono::milliseconds endingCopyWait{3000};

// Takes the data folder's lock for this process, waiting up to endingCopyWait while another
// copy holds it (before the window shows); the French reason when it cannot, else "".
QString claimDataFolder();

// Shows `reason` in the window (the loading page with the reason, and a message with one
// button that ends the process).
void show(QWidget &window, DesktopContainer &container, const QString &reason);

QString title();

} // namespace CopyRefusal
