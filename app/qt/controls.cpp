/*
 * Lays out check boxes in a grid that follows the size of their group, and paints a picture scaled
 * to its control. New items, new margins and a resize all end in LayoutItems, which works the
 * cells out afresh from the current rectangle. The picture's rectangle is likewise computed at
 * each paint rather than stored.
 */
#include "controls.h"

#include <algorithm>
#include <cmath>

#include <QCheckBox>
#include <QPainter>
#include <QResizeEvent>

TCheckGroup::TCheckGroup(QWidget* parent) : QGroupBox(parent) {}

void TCheckGroup::SetItems(const QStringList& captions)
{
    for (QCheckBox* item : FItems) {
        // Deleting an item also removes it from the group's children; pointers obtained from
        // Item() before this dangle.
        delete item;
    }
    FItems.clear();
    for (const QString& caption : captions) {
        auto* item = new QCheckBox(caption, this);
        FItems.push_back(item);
    }
    LayoutItems();
}

QCheckBox* TCheckGroup::Item(int index) const
{
    // A negative index turns into a huge unsigned one, so at() throws std::out_of_range for it
    // too.
    return FItems.at(static_cast<std::size_t>(index));
}

bool TCheckGroup::Checked(int index) const
{
    return Item(index)->isChecked();
}

void TCheckGroup::SetChecked(int index, bool checked)
{
    Item(index)->setChecked(checked);
}

void TCheckGroup::SetItemMargins(const QMargins& margins)
{
    FItemMargins = margins;
    LayoutItems();
}

void TCheckGroup::resizeEvent(QResizeEvent* event)
{
    QGroupBox::resizeEvent(event);
    LayoutItems();
}

void TCheckGroup::LayoutItems()
{
    if (FItems.empty()) {
        return;
    }
    const QRect area = rect().marginsRemoved(FItemMargins);
    // Rounds up, so a partly filled last row counts: 7 items in 3 columns give (7 + 2) / 3 = 3
    // rows.
    const int rows = (Count() + kColumns - 1) / kColumns;
    const double cellWidth = area.width() / static_cast<double>(kColumns);
    const double cellHeight = area.height() / static_cast<double>(rows);
    // Cell edges are rounded from their exact positions, so the cells tile the area without gaps.
    const auto edge = [](int origin, double step, int count) {
        return origin + static_cast<int>(std::lround(step * count));
    };
    for (int index = 0; index < Count(); ++index) {
        const int row = index / kColumns;
        const int column = index % kColumns;
        const int left = edge(area.left(), cellWidth, column);
        const int top = edge(area.top(), cellHeight, row);
        FItems[static_cast<std::size_t>(index)]->setGeometry(left, top, edge(area.left(), cellWidth, column + 1) - left,
                                                             edge(area.top(), cellHeight, row + 1) - top);
    }
}

TImage::TImage(QWidget* parent) : QWidget(parent) {}

void TImage::SetPicture(const QImage& picture)
{
    FPicture = picture;
    update();
}

QRectF TImage::PictureRect() const
{
    if (FPicture.isNull()) {
        return {};
    }
    // The smaller ratio wins: a 200 by 100 picture in a 100 by 100 control gets min(0.5, 1.0) and
    // lands at 100 by 50.
    const double scale =
        std::min(width() / static_cast<double>(FPicture.width()), height() / static_cast<double>(FPicture.height()));
    return {0.0, 0.0, FPicture.width() * scale, FPicture.height() * scale};
}

void TImage::paintEvent(QPaintEvent* /*Event*/)
{
    if (FPicture.isNull()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(PictureRect(), FPicture);
}
