// Where the main window puts a dialog before showing it. Every dialog here is constructed
// (which loads it from the instrument), placed with one of these, shown with exec() and
// destroyed when exec() returns.
#pragma once

class QWidget;

namespace panel::dialogs {

/// Moves dialog to the main window's left and top (frmResistors, frmAttenuator, frmGpib).
void PlaceAtLeftTop(QWidget& dialog, const QWidget& main);
/// Also gives dialog the main window's width (frmDacs); its scroll bars follow.
void PlaceAtLeftTopWithWidth(QWidget& dialog, const QWidget& main);
/// Centres dialog over the main window (frm8100SysMode, frmVersion).
void PlaceCentredOver(QWidget& dialog, const QWidget& main);
/// Centres dialog on the screen the main window is on, or the primary screen (frmAbout).
void PlaceCentredOnScreen(QWidget& dialog, const QWidget* main = nullptr);

}  // namespace panel::dialogs
