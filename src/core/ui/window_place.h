#pragma once
// Windows on a bench PC's small screen: every top-level window opens inside the screen's free
// area, keeps its size, place and maximised state between runs (in a file of the home folder),
// and a window that is no dialog of Qt's own closes with Esc like one.

#include <QRect>
#include <QString>

class QWidget;

namespace qp {

// The file the places are kept in; empty (the default) keeps nothing. Windows are told apart by
// their object name; unnamed windows and message boxes are only fitted to the screen.
void KeepWindowPlaces(const QString& file);

// Where a window of this frame size goes on a screen with this free area: the same place where
// it fits, moved and shrunk (not below its minimum) into the area where it does not.
QRect FitIntoArea(const QRect& frame, const QRect& area, const QSize& minimum);

// Windows of Qt::Window kind that should close with Esc (dialogs do it themselves).
void CloseWithEscape(QWidget* window);

}  // namespace qp
