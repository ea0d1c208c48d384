// The window's geometry: the desktop's font and the style's needs measured in the controls, the
// layout fitted to them and to the screen, the window placed, its controls arranged over the client
// area with the scroll bars it needs, and the focused control scrolled into view. The rest of the
// form is in unit1.cpp.

#include "unit1.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMoveEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>

#include "controls.h"
#include "memo.h"

namespace {

QRect ToQRect(const TRect& rect)
{
    return {rect.Left, rect.Top, rect.Width, rect.Height};
}

// From a check group's outer edges to its cells, at 120 ppi: the frame, the caption's band and the
// spacing around the cells.
QMargins CheckItemMargins(const TControlInfo& group)
{
    const int right = group.Bounds.Width - kCheckGroupClientSize.Width - kGroupClientLeft;
    const int bottom = group.Bounds.Height - kCheckGroupClientSize.Height - kGroupClientTop;
    return {kGroupClientLeft + kCheckGroupSpacing, kGroupClientTop + kCheckGroupSpacing, right + kCheckGroupSpacing,
            bottom + kCheckGroupSpacing};
}

QMargins ScaledMargins(const QMargins& margins, double factorX, double factorY)
{
    return {Scaled(margins.left(), factorX), Scaled(margins.top(), factorY), Scaled(margins.right(), factorX),
            Scaled(margins.bottom(), factorY)};
}

// The room a single-line edit of this size leaves for one line of text: inside its frame and text
// margins, 2 pixels of margin each side and 1 for the cursor at the end, and 1 above and below, as
// the edit draws it.
QSizeF LineEditTextRoom(const QLineEdit& edit, QSize size)
{
    constexpr int kHorizontalMargin = 2;
    constexpr int kCursorWidth = 1;
    QStyleOptionFrame option;
    option.initFrom(&edit);
    option.rect = QRect(QPoint(), size);
    option.lineWidth = edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    option.features = QStyleOptionFrame::None;
    const QRect contents = edit.style()->subElementRect(QStyle::SE_LineEditContents, &option, &edit);
    const QMargins textMargins = edit.textMargins();
    constexpr int kVerticalMargin = 1;
    return {static_cast<qreal>(contents.width() - textMargins.left() - textMargins.right() - 2 * kHorizontalMargin -
                               kCursorWidth),
            static_cast<qreal>(contents.height() - textMargins.top() - textMargins.bottom() - 2 * kVerticalMargin)};
}

// The width a check box takes beside its caption: tick box, spacing and margins.
qreal CheckBoxTextRoom(const QCheckBox& box)
{
    QStyleOptionButton option;
    option.initFrom(&box);
    option.text = box.text();
    return box.width() - box.style()->sizeFromContents(QStyle::CT_CheckBox, &option, QSize(0, 0), &box).width();
}

QSizeF PushButtonTextRoom(const QPushButton& button)
{
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    return button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button).size();
}

// A group box's caption is measured with one blank after it, as the box measures its own least
// width.
qreal GroupBoxTextRoom(const QGroupBox& group)
{
    QStyleOptionGroupBox option;
    option.initFrom(&group);
    option.text = group.title();
    option.lineWidth = 1;
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    return group.width() - group.style()->sizeFromContents(QStyle::CT_GroupBox, &option, QSize(0, 0), &group).width();
}

// The edit field of an editable combo box, where its items' texts are shown.
QSize ComboEditFieldSize(const QComboBox& combo)
{
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    option.editable = true;
    option.frame = combo.hasFrame();
    option.subControls = QStyle::SC_All;
    return combo.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &combo).size();
}

// What the style asks for a control of this kind around contents of this size, as the control's
// own size hint asks it: a line edit (an editable combo box's field too) around its line with its
// margins and cursor, a combo box around its item, a push button around its caption, a check box
// around its caption and tick box.
QSize StyleSizeFor(const QWidget& control, TTextChrome chrome, QSize contents)
{
    QStyle* style = control.style();
    switch (chrome) {
    case tcEdit: {
        const auto& edit = *qobject_cast<const QLineEdit*>(&control);
        QStyleOptionFrame option;
        option.initFrom(&edit);
        option.lineWidth = edit.hasFrame() ? style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit) : 0;
        option.midLineWidth = 0;
        option.state |= QStyle::State_Sunken;
        option.features = QStyleOptionFrame::None;
        const QMargins margins = edit.textMargins();
        // The edit's own margins: 2 pixels each side and the cursor, 1 above and below, and the
        // line at least as high as a small icon leaves.
        const int iconLine = style->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &edit) - 2;
        const QSize inner(contents.width() + 2 * 2 + 1 + margins.left() + margins.right(),
                          std::max({contents.height(), 14, iconLine}) + 2 + margins.top() + margins.bottom());
        return style->sizeFromContents(QStyle::CT_LineEdit, &option, inner, &edit);
    }
    case tcComboField: {
        const auto& combo = *qobject_cast<const QComboBox*>(&control);
        QStyleOptionComboBox option;
        option.initFrom(&combo);
        option.editable = combo.isEditable();
        option.frame = combo.hasFrame();
        option.subControls = QStyle::SC_All;
        const QSize inner(contents.width(), std::max(contents.height(), 14) + 2);
        return style->sizeFromContents(QStyle::CT_ComboBox, &option, inner, &combo);
    }
    case tcButton: {
        const auto& button = *qobject_cast<const QPushButton*>(&control);
        QStyleOptionButton option;
        option.initFrom(&button);
        option.text = button.text();
        option.features = button.isDefault() ? QStyleOptionButton::DefaultButton : QStyleOptionButton::None;
        option.rect.setSize(contents);
        return style->sizeFromContents(QStyle::CT_PushButton, &option, contents, &button);
    }
    case tcCheckBox: {
        const auto& box = *qobject_cast<const QCheckBox*>(&control);
        QStyleOptionButton option;
        option.initFrom(&box);
        option.text = box.text();
        return style->sizeFromContents(QStyle::CT_CheckBox, &option, contents, &box);
    }
    case tcLabel:
    case tcCheckGroupCaption:
        break;
    }
    return contents;
}

// The width a text takes in a font. Some controls add up advances rounded to whole pixels, some
// the exact ones: the text must fit either way.
qreal TextWidth(const QFont& font, const QWidget& control, const QString& text)
{
    const qreal exact = std::ceil(QFontMetricsF(font, &control).horizontalAdvance(text));
    const QFontMetrics metrics(font, &control);
    const int rounded = std::max(metrics.horizontalAdvance(text), metrics.size(0, text).width());
    return std::max(exact, static_cast<qreal>(rounded));
}

// What the window's frame and title bar add to its client area: as the window system reports it
// once the window is on the screen, and until then as the style draws a title bar.
QSize FrameSize(const QWidget& window)
{
    const QSize measured = window.frameGeometry().size() - window.size();
    if (measured.width() > 0 || measured.height() > 0) {
        return measured;
    }
    const int border = window.style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, &window);
    const int titleBar = window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
    return {2 * border, titleBar + 2 * border};
}

} // namespace

TTextExtent TForm1::MeasureText(const TFitText& text) const
{
    const QWidget* control = Find<QWidget>(text.Control);
    // The control whose kind the style sizes: the combo box itself, an item of a check group.
    const QWidget* styled = control;
    QString shown = QString::fromStdString(text.Text);
    // The room the control leaves for the text as placed now; the rest of its size is its chrome.
    QSizeF size = control->size();
    QSizeF room = size;
    switch (text.Chrome) {
    case tcLabel:
        // A label's room reaches to the next control in its row.
        size = room = QSizeF(Scaled(text.Room.Width, FFormLayout.ScaleX), Scaled(text.Room.Height, FFormLayout.ScaleY));
        break;
    case tcButton:
        room = PushButtonTextRoom(*qobject_cast<const QPushButton*>(control));
        break;
    case tcEdit:
        room = LineEditTextRoom(*qobject_cast<const QLineEdit*>(control), control->size());
        break;
    case tcComboField: {
        const auto* combo = qobject_cast<const QComboBox*>(control);
        room = LineEditTextRoom(*combo->lineEdit(), ComboEditFieldSize(*combo));
        control = combo->lineEdit();
        break;
    }
    case tcCheckBox:
        if (const auto* group = qobject_cast<const TCheckGroup*>(control)) {
            control = styled = group->Item(text.Item);
            size = room = control->size();
        }
        room.setWidth(CheckBoxTextRoom(*qobject_cast<const QCheckBox*>(control)));
        break;
    case tcCheckGroupCaption:
        // With one blank after it, as the box measures its own least width.
        shown += QLatin1Char(' ');
        room.setWidth(GroupBoxTextRoom(*qobject_cast<const QGroupBox*>(control)));
        break;
    }
    TTextExtent extent;
    extent.Width = TextWidth(control->font(), *control, shown);
    extent.LineHeight = std::ceil(QFontMetricsF(control->font(), control).height());
    extent.ChromeWidth = size.width() - room.width();
    extent.ChromeHeight = size.height() - room.height();
    // What the style asks around the text, where that is more: its frame and margins across (from a
    // text far wider than any, so that a least width the style likes for a button is no need), and
    // down the control's least height for the line.
    constexpr int kWide = 1000;
    const QSize line(static_cast<int>(std::ceil(extent.Width)), static_cast<int>(extent.LineHeight));
    const QSize wide = StyleSizeFor(*styled, text.Chrome, line + QSize(kWide, 0));
    const QSize hint = StyleSizeFor(*styled, text.Chrome, line);
    extent.ChromeWidth = std::max(extent.ChromeWidth, static_cast<double>(wide.width() - kWide - line.width()));
    // The control's own size hint as well, which asks the same of its style for its line. A check
    // box needs its line and its tick box: what its size hint asks beyond them is room for the
    // focus frame around the caption, which no style cuts a letter for.
    if (text.Chrome == tcCheckBox) {
        extent.StyleHeight =
            std::max(line.height(), styled->style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, styled));
    } else if (text.Chrome != tcLabel && text.Chrome != tcCheckGroupCaption) {
        extent.StyleHeight = std::max(hint.height(), styled->sizeHint().height());
    }
    return extent;
}

void TForm1::FitLayoutToFont()
{
    // Lay out at the monitor's resolution alone and measure what every text needs there, with what
    // the style sets on its controls when it polishes them (an edit's text margins).
    ensurePolished();
    const QSize frame = FrameSize(*this);
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    TScreenRoom room{{}, kFormLeft, kFormTop, {frame.width(), frame.height()}, {bar, bar}};
    FFormLayout = ArrangeForm(FPpiFactor, {}, 0, 0, room);
    resize(FFormLayout.Content.Width, FFormLayout.Content.Height);
    ArrangeControls();
    FLayoutFit = FitLayout([this](const TFitText& text) { return MeasureText(text); }, FPpiFactor);

    // The memo keeps room for a few lines of its font inside its frame and margins.
    FMemoLine = Memo1->fontMetrics().lineSpacing();
    FMemoChrome = 2 * (Memo1->frameWidth() + Memo1->document()->documentMargin());
    for (const TControlInfo& layout : kControls) {
        if (layout.SeparatorFont) {
            // Its height, 15 points (25 pixels at 120 ppi), is a length of the layout as well.
            QWidget* control = Find<QWidget>(layout.Name);
            QFont separator = control->font();
            separator.setPointSizeF(kSeparatorFontPoints * FLayoutFit.SeparatorFactor());
            control->setFont(separator);
        }
    }
    // The documents are indented with TABs; four blanks' width keeps deep levels in view.
    Memo1->setTabStopDistance(4 * Memo1->fontMetrics().horizontalAdvance(QLatin1Char(' ')));
    PlaceOnScreen(frame);
}

void TForm1::PlaceOnScreen(QSize frame)
{
    FFrame = frame;
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    TScreenRoom room{{}, kFormLeft, kFormTop, {frame.width(), frame.height()}, {bar, bar}};
    // The window keeps its place on the screen, in screen pixels, unless that would put its far
    // edges out of reach; only its size follows the monitor's resolution and the fit.
    if (QScreen* shown = screen()) {
        const QRect available = shown->availableGeometry();
        const QPoint wanted =
            shown->geometry().topLeft() + (QPointF(kFormLeft, kFormTop) / shown->devicePixelRatio()).toPoint();
        room.Available = {available.x(), available.y(), available.width(), available.height()};
        room.Left = wanted.x();
        room.Top = wanted.y();
    }
    FFormLayout = ArrangeForm(FPpiFactor, FLayoutFit, FMemoLine, FMemoChrome, room);
    resize(FFormLayout.Window.Width - frame.width(), FFormLayout.Window.Height - frame.height());
    ArrangeControls();
    move(FFormLayout.Window.Left, FFormLayout.Window.Top);
}

void TForm1::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    // Until the window is on the screen its frame is the style's guess; the window manager's may be
    // larger, and the window is placed again once, with the frame it has.
    const QSize measured = frameGeometry().size() - size();
    if (!FFramePlaced && isVisible() && (measured.width() > 0 || measured.height() > 0)) {
        FFramePlaced = true;
        if (measured != FFrame) {
            PlaceOnScreen(measured);
        }
    }
}

void TForm1::ArrangeControls()
{
    if (FArranging) {
        return;
    }
    FArranging = true;
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const TClientArea area = ArrangeClient(FFormLayout, {width(), height()}, {bar, bar});
    FHorizontalBar->setRange(0, area.Extent.Width - area.Visible.Width);
    FHorizontalBar->setPageStep(area.Visible.Width);
    FHorizontalBar->setGeometry(0, area.Visible.Height, area.Visible.Width, bar);
    FHorizontalBar->setVisible(area.HorizontalBar);
    FVerticalBar->setRange(0, area.Extent.Height - area.Visible.Height);
    FVerticalBar->setPageStep(area.Visible.Height);
    FVerticalBar->setGeometry(area.Visible.Width, 0, bar, area.Visible.Height);
    FVerticalBar->setVisible(area.VerticalBar);
    const QPoint offset(area.HorizontalBar ? FHorizontalBar->value() : 0, area.VerticalBar ? FVerticalBar->value() : 0);

    for (const TControlInfo& layout : kControls) {
        QWidget* control = Find<QWidget>(layout.Name);
        QRect place = ToQRect(PlaceOf(FFormLayout, layout, area.Extent));
        if (layout.Parent.empty()) {
            place.translate(-offset);
        }
        control->setGeometry(place);
        if (layout.Kind == ctCheckGroup) {
            Find<TCheckGroup>(layout.Name)
                ->SetItemMargins(ScaledMargins(CheckItemMargins(layout), FFormLayout.ScaleX, FFormLayout.ScaleY));
        }
        if (layout.Kind == ctLabel && layout.Name != kBannerName) {
            // Labels take the size of their text in the font in use.
            control->adjustSize();
        }
    }
    // The placeholder caption stays behind the picture's designed place (form/layout.h).
    const bool captionShown =
        BannerCaptionShown(FFormLayout, area.Extent, Panel1->fontMetrics().horizontalAdvance(Panel1->text()));
    const QColor caption =
        captionShown ? QApplication::palette(Panel1).color(QPalette::WindowText) : QColor(Qt::transparent);
    if (Panel1->palette().color(QPalette::WindowText) != caption) {
        QPalette banner = Panel1->palette();
        banner.setColor(QPalette::WindowText, caption);
        Panel1->setPalette(banner);
    }
    FHorizontalBar->raise();
    FVerticalBar->raise();
    FArranging = false;
}

bool TForm1::Scrolls() const
{
    return FHorizontalBar->isVisible() || FVerticalBar->isVisible();
}

void TForm1::ScrollIntoView(QWidget* focused)
{
    if (focused == nullptr || !isAncestorOf(focused) || !Scrolls()) {
        return;
    }
    const QRect place(focused->mapTo(this, QPoint()), focused->size());
    const QRect visible(0, 0, FVerticalBar->isVisible() ? FVerticalBar->x() : width(),
                        FHorizontalBar->isVisible() ? FHorizontalBar->y() : height());
    const auto scroll = [](QScrollBar* bar, int near, int far, int viewNear, int viewFar) {
        if (far > viewFar) {
            bar->setValue(bar->value() + std::min(near - viewNear, far - viewFar));
        } else if (near < viewNear) {
            bar->setValue(bar->value() - (viewNear - near));
        }
    };
    scroll(FHorizontalBar, place.left(), place.right() + 1, visible.left(), visible.right() + 1);
    scroll(FVerticalBar, place.top(), place.bottom() + 1, visible.top(), visible.bottom() + 1);
}

void TForm1::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Panel1 follows the right edge, the memo the right and bottom edges, and "Run" stays below the
    // memo at its right; nothing else moves or grows.
    ArrangeControls();
}
