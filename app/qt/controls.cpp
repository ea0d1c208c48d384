#include "controls.h"

#include <algorithm>
#include <cmath>

#include <QCheckBox>
#include <QPainter>
#include <QResizeEvent>

TCheckGroup::TCheckGroup(QWidget* Parent) : QGroupBox(Parent) {}

void TCheckGroup::SetItems(const QStringList& Captions)
{
    for (QCheckBox* Item : FItems) {
        delete Item;
    }
    FItems.clear();
    for (const QString& Caption : Captions) {
        auto* Item = new QCheckBox(Caption, this);
        FItems.push_back(Item);
    }
    LayoutItems();
}

QCheckBox* TCheckGroup::Item(int Index) const
{
    return FItems.at(static_cast<std::size_t>(Index));
}

bool TCheckGroup::Checked(int Index) const
{
    return Item(Index)->isChecked();
}

void TCheckGroup::SetChecked(int Index, bool Checked)
{
    Item(Index)->setChecked(Checked);
}

void TCheckGroup::SetItemMargins(const QMargins& Margins)
{
    FItemMargins = Margins;
    LayoutItems();
}

void TCheckGroup::resizeEvent(QResizeEvent* Event)
{
    QGroupBox::resizeEvent(Event);
    LayoutItems();
}

void TCheckGroup::LayoutItems()
{
    if (FItems.empty()) {
        return;
    }
    const QRect Area = rect().marginsRemoved(FItemMargins);
    const int Rows = (Count() + kColumns - 1) / kColumns;
    const double CellWidth = Area.width() / static_cast<double>(kColumns);
    const double CellHeight = Area.height() / static_cast<double>(Rows);
    // Cell edges are rounded from their exact positions, so the cells tile the area without gaps.
    const auto Edge = [](int Origin, double Step, int Count) {
        return Origin + static_cast<int>(std::lround(Step * Count));
    };
    for (int Index = 0; Index < Count(); ++Index) {
        const int Row = Index / kColumns;
        const int Column = Index % kColumns;
        const int Left = Edge(Area.left(), CellWidth, Column);
        const int Top = Edge(Area.top(), CellHeight, Row);
        FItems[static_cast<std::size_t>(Index)]->setGeometry(Left, Top, Edge(Area.left(), CellWidth, Column + 1) - Left,
                                                             Edge(Area.top(), CellHeight, Row + 1) - Top);
    }
}

TImage::TImage(QWidget* Parent) : QWidget(Parent) {}

void TImage::SetPicture(const QImage& Picture)
{
    FPicture = Picture;
    update();
}

QRectF TImage::PictureRect() const
{
    if (FPicture.isNull()) {
        return {};
    }
    const double Scale =
        std::min(width() / static_cast<double>(FPicture.width()), height() / static_cast<double>(FPicture.height()));
    return {0.0, 0.0, FPicture.width() * Scale, FPicture.height() * Scale};
}

void TImage::paintEvent(QPaintEvent* /*Event*/)
{
    if (FPicture.isNull()) {
        return;
    }
    QPainter Painter(this);
    Painter.setRenderHint(QPainter::SmoothPixmapTransform);
    Painter.drawImage(PictureRect(), FPicture);
}
