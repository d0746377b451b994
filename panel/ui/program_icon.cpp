#include "ui/program_icon.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>

namespace panel::ui {

namespace {

constexpr int kIconSize = 32;

// Colours of the 16-colour palette used here.
constexpr QRgb kBlack = qRgb(0, 0, 0);
constexpr QRgb kGrey = qRgb(128, 128, 128);
constexpr QRgb kSilver = qRgb(192, 192, 192);
constexpr QRgb kWhite = qRgb(255, 255, 255);
constexpr QRgb kNavy = qRgb(0, 0, 128);
constexpr QRgb kLime = qRgb(0, 255, 0);
constexpr QRgb kRed = qRgb(255, 0, 0);
constexpr QRgb kYellow = qRgb(255, 255, 0);

void DrawCase(QPainter& p) {
  p.setPen(QColor(kBlack));
  p.setBrush(QColor(kSilver));
  p.drawRect(1, 3, 29, 26);
  p.setPen(QColor(kWhite));
  p.drawLine(2, 4, 29, 4);
  p.drawLine(2, 4, 2, 28);
  p.setPen(QColor(kGrey));
  p.drawLine(3, 28, 29, 28);
  p.drawLine(29, 5, 29, 28);
}

void DrawScreen(QPainter& p) {
  p.setPen(QColor(kBlack));
  p.setBrush(QColor(kNavy));
  p.drawRect(4, 6, 23, 10);
  const QPolygon trace({{5, 11}, {8, 8}, {11, 11}, {14, 14}, {17, 11}, {20, 8}, {23, 11}, {26, 13}});
  p.setPen(QColor(kLime));
  p.setBrush(Qt::NoBrush);
  p.drawPolyline(trace);
}

void DrawSlots(QPainter& p) {
  for (int slot = 0; slot < 4; ++slot) {
    const int left = 4 + slot * 6;
    p.setPen(QColor(kBlack));
    p.setBrush(QColor(kGrey));
    p.drawRect(left, 18, 5, 9);
    p.setPen(QColor(slot == 0 ? kRed : kYellow));
    p.drawPoint(left + 2, 20);
  }
}

}  // namespace

QPixmap ProgramIcon() {
  QImage image(kIconSize, kIconSize, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  DrawCase(painter);
  DrawScreen(painter);
  DrawSlots(painter);
  painter.end();
  return QPixmap::fromImage(image);
}

}  // namespace panel::ui
