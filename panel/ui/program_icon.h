// The program's icon: a 32 x 32 picture in the 16 colours of the classic palette, drawn
// here rather than shipped as a file.
#pragma once

class QPixmap;

namespace panel::ui {

/// A rack front with four card slots and a trace across a small screen.
QPixmap ProgramIcon();

}  // namespace panel::ui
