#pragma once

// Two small controls of the window that the toolkit has no direct match for: a captioned box of
// check items in columns, and a picture drawn with its proportions kept.

#include <vector>

#include <QGroupBox>
#include <QImage>
#include <QMargins>
#include <QRectF>
#include <QStringList>
#include <QWidget>

#include "layout.h"

class QCheckBox;

// A captioned box of check items laid out in three columns, filled row by row, in cells of equal
// size. Disabling the box keeps the items' ticks; only the user can no longer change them.
class TCheckGroup : public QGroupBox
{
    Q_OBJECT

public:
    static constexpr int kColumns = kCheckGroupColumns;

    explicit TCheckGroup(QWidget* parent = nullptr);

    // Replaces the items by unticked, enabled ones with these captions, index 0 first.
    void SetItems(const QStringList& captions);
    int Count() const { return static_cast<int>(FItems.size()); }
    QCheckBox* Item(int index) const;
    bool Checked(int index) const;
    void SetChecked(int index, bool checked);

    // Distance from the box's outer edges to the cells: the frame, the caption's band and the
    // spacing around the cells.
    QMargins ItemMargins() const { return FItemMargins; }
    void SetItemMargins(const QMargins& margins);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void LayoutItems();

    std::vector<QCheckBox*> FItems;
    QMargins FItemMargins{8, 29, 8, 8};
};

// A picture drawn at the largest size that fits the control with its proportions kept, from the
// control's top-left corner.
class TImage : public QWidget
{
    Q_OBJECT

public:
    explicit TImage(QWidget* parent = nullptr);

    const QImage& Picture() const { return FPicture; }
    void SetPicture(const QImage& picture);
    // Where the picture lands inside the control, in logical pixels.
    QRectF PictureRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage FPicture;
};
