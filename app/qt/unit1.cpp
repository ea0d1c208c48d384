#include "unit1.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <stdexcept>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCompleter>
#include <QContextMenuEvent>
#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>
#include <QUrl>

#include "accessible.h"
#include "appguard.h"
#include "controls.h"
#include "fileio.h"
#include "memo.h"
#include "selection.h"

namespace {

// The toolkit's logical pixel is 1/96 inch; the toolkit itself scales logical pixels to the monitor.
constexpr int kLogicalPpi = 96;

// Every size the application icon is drawn at (app/qt/CMakeLists.txt holds the list).
constexpr std::array kIconSizes{KORVALINE_ICON_SIZES};

QString FromBytes(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString FromView(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string ToBytes(const QString& text)
{
    return text.toUtf8().toStdString();
}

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

// The local files a drag carries, as UTF-8 paths in the platform's separators; empty when it carries
// anything else too. On POSIX a path is the name's own bytes, taken from the URL's percent-encoding,
// so that a name that is not valid UTF-8 still names its file.
std::vector<std::string> DraggedFiles(const QMimeData* data)
{
    std::vector<std::string> paths;
    if (data == nullptr || !data->hasUrls()) {
        return paths;
    }
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile()) {
            return {};
        }
#if defined(Q_OS_WIN)
        paths.push_back(ToBytes(QDir::toNativeSeparators(url.toLocalFile())));
#else
        if (url.host().isEmpty()) {
            paths.push_back(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString());
        } else {
            paths.push_back(ToBytes(url.toLocalFile()));
        }
#endif
    }
    return paths;
}

bool IsDragEvent(const QEvent& event)
{
    return event.type() == QEvent::DragEnter || event.type() == QEvent::DragMove || event.type() == QEvent::Drop;
}

// The busy cursor over the application for as long as it lives; a run holds the one thread.
class TBusyCursor
{
public:
    TBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;
};

} // namespace

TForm1::TForm1(QWidget* parent, QScreen* screen) : QWidget(parent), FPpiFactor(PpiFactor(kLogicalPpi))
{
    if (screen != nullptr) {
        setScreen(screen);
    }
    InstallWindowAccessibility();
    CreateControls();
    ConnectHandlers();
    RunGuarded([this] { FormCreate(this); });
    FitLayoutToFont();
    SetTabOrder();
    NameControls(*this);
    KeepFocusVisible(*this);
    // A file dropped anywhere on the window is the window's: the text boxes, which take dropped
    // text, pass dragged files on to it.
    setAcceptDrops(true);
    for (QWidget* child : findChildren<QWidget*>()) {
        if (child->acceptDrops()) {
            child->installEventFilter(this);
        }
    }
    for (std::string_view name : kOctetBoxes) {
        Find<QLineEdit>(name)->installEventFilter(this);
    }
    for (QPushButton* button : {Button1, Button2}) {
        button->installEventFilter(this);
    }
}

TForm1::~TForm1()
{
    // The focus moves while the controls go, when the window is no TForm1 any more.
    disconnect(FFocusConnection);
}

template <typename TControl> TControl* TForm1::Find(std::string_view name) const
{
    const auto found = FControls.find(name);
    auto* control = found != FControls.end() ? qobject_cast<TControl*>(found->second) : nullptr;
    if (control == nullptr) {
        throw std::logic_error("the window has no control " + std::string(name) + " of that kind");
    }
    return control;
}

void TForm1::CreateControls()
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QString::fromLatin1(SFormCaption));

    QStringList kindCaptions;
    for (const ImportKindInfo& info : kImportKinds) {
        kindCaptions << FromView(info.Caption);
    }
    // Typed characters other than the digits 0 to 9 are refused; any count of digits, none
    // included, is accepted.
    const QRegularExpression digits(QStringLiteral("[0-9]*"));

    for (const TControlInfo& layout : kControls) {
        QWidget* parent = layout.Parent.empty() ? this : Find<QWidget>(layout.Parent);
        const QString text = FromView(layout.Text);
        QWidget* control = nullptr;
        switch (layout.Kind) {
        case ctPanel: {
            // Named before its caption is set: assistive technology may ask for its interface then.
            auto* panel = new QLabel(parent);
            panel->setObjectName(FromView(layout.Name));
            panel->setText(text);
            QPalette palette = panel->palette();
            palette.setColor(QPalette::Window, Qt::white);
            panel->setPalette(palette);
            panel->setAutoFillBackground(true);
            panel->setAlignment(Qt::AlignCenter);
            control = panel;
            break;
        }
        case ctPicture:
            control = new TImage(parent);
            break;
        case ctButton: {
            auto* button = new QPushButton(text, parent);
            button->setAutoDefault(false);
            control = button;
            break;
        }
        case ctEdit: {
            auto* edit = new QLineEdit(text, parent);
            edit->setReadOnly(layout.ReadOnly);
            if (layout.DigitsOnly) {
                edit->setValidator(new QRegularExpressionValidator(digits, edit));
            }
            control = edit;
            break;
        }
        case ctLabel: {
            auto* label = new QLabel(text, parent);
            if (layout.SeparatorFont) {
                QFont separator = label->font();
                separator.setBold(true);
                label->setFont(separator);
            }
            control = label;
            break;
        }
        case ctComboBox: {
            auto* combo = new QComboBox(parent);
            combo->setEditable(true);
            combo->setInsertPolicy(QComboBox::NoInsert);
            for (std::string_view item : kInstanceItems) {
                combo->addItem(FromView(item));
            }
            combo->setCurrentIndex(kInitialInstanceIndex);
            // Show the start of the selected item's text when the field is too narrow for all of it.
            combo->lineEdit()->setCursorPosition(0);
            control = combo;
            break;
        }
        case ctGroupBox:
            control = new QGroupBox(parent);
            break;
        case ctCheckBox: {
            auto* box = new QCheckBox(text, parent);
            // The caption stands left of the tick box.
            box->setLayoutDirection(Qt::RightToLeft);
            box->setChecked(layout.Checked);
            control = box;
            break;
        }
        case ctCheckGroup: {
            auto* group = new TCheckGroup(parent);
            group->setTitle(text);
            group->SetItems(kindCaptions);
            control = group;
            break;
        }
        case ctMemo: {
            auto* memo = new TMemo(parent);
            memo->setTabChangesFocus(true);
            memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
            memo->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
            memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
            control = memo;
            break;
        }
        }
        control->setObjectName(FromView(layout.Name));
        control->setEnabled(layout.Enabled);
        FControls.emplace(layout.Name, control);
    }

    Panel1 = Find<QLabel>("Panel1");
    Image1 = Find<TImage>("Image1");
    Button2 = Find<QPushButton>("Button2");
    Edit1 = Find<QLineEdit>("Edit1");
    Label1 = Find<QLabel>("Label1");
    Edit2 = Find<QLineEdit>("Edit2");
    Label2 = Find<QLabel>("Label2");
    edip1 = Find<QLineEdit>("edip1");
    Label4 = Find<QLabel>("Label4");
    edip2 = Find<QLineEdit>("edip2");
    Label6 = Find<QLabel>("Label6");
    edip3 = Find<QLineEdit>("edip3");
    Label7 = Find<QLabel>("Label7");
    edip4 = Find<QLineEdit>("edip4");
    Label3 = Find<QLabel>("Label3");
    Edit4 = Find<QLineEdit>("Edit4");
    Edit5 = Find<QLineEdit>("Edit5");
    Label5 = Find<QLabel>("Label5");
    ComboBox1 = Find<QComboBox>("ComboBox1");
    Label8 = Find<QLabel>("Label8");
    edcode = Find<QLineEdit>("edcode");
    gbbroadcast = Find<QGroupBox>("gbbroadcast");
    ckbroadcast = Find<QCheckBox>("ckbroadcast");
    ckgimportbroadcast = Find<TCheckGroup>("ckgimportbroadcast");
    gbdevices = Find<QGroupBox>("gbdevices");
    ckdevices = Find<QCheckBox>("ckdevices");
    ckgimportdevices = Find<TCheckGroup>("ckgimportdevices");
    gbgroups = Find<QGroupBox>("gbgroups");
    ckgroups = Find<QCheckBox>("ckgroups");
    ckgimportgroups = Find<TCheckGroup>("ckgimportgroups");
    gbscenes = Find<QGroupBox>("gbscenes");
    ckscenes = Find<QCheckBox>("ckscenes");
    ckgimportscenes = Find<TCheckGroup>("ckgimportscenes");
    Memo1 = Find<TMemo>("Memo1");
    Button1 = Find<QPushButton>("Button1");

    // The output path is the run's one result to read: in the text colour and selectable with the
    // mouse, so that it can be copied, instead of greyed out. It stays passed over by Tab, and
    // nothing types into it.
    Edit2->setEnabled(true);
    Edit2->setReadOnly(true);
    Edit2->setFocusPolicy(Qt::ClickFocus);

    // The client area scrolls where the layout does not fit it; the keyboard's focus brings the
    // focused control into view.
    FHorizontalBar = new QScrollBar(Qt::Horizontal, this);
    FVerticalBar = new QScrollBar(Qt::Vertical, this);
    for (QScrollBar* bar : {FHorizontalBar, FVerticalBar}) {
        bar->setFocusPolicy(Qt::NoFocus);
        bar->hide();
        connect(bar, &QScrollBar::valueChanged, this, [this] { ArrangeControls(); });
    }
    FFocusConnection =
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { ScrollIntoView(now); });

    Image1->SetPicture(QImage(QStringLiteral(":/banner.png")));
    QIcon icon;
    for (int size : kIconSizes) {
        icon.addFile(QStringLiteral(":/icons/%1.png").arg(size), QSize(size, size));
    }
    setWindowIcon(icon);
}

void TForm1::ConnectHandlers()
{
    connect(Button1, &QPushButton::clicked, this, Guarded([this] { Button1Click(Button1); }));
    connect(Button2, &QPushButton::clicked, this, Guarded([this] { Button2Click(Button2); }));
    for (const CategoryInfo& category : kCategories) {
        auto* box = Find<QCheckBox>(category.CheckBoxName);
        const THandler handler = kCategoryHandlers[Index(category.Category)];
        connect(box, &QCheckBox::toggled, this, Guarded([this, box, handler] { (this->*handler)(box); }));
    }
    // The selected item of ComboBox1: picking an item selects it, typing into the field leaves
    // none selected.
    connect(ComboBox1, &QComboBox::activated, this, Guarded([this] { FInstanceIndex = ComboBox1->currentIndex(); }));
    connect(ComboBox1->lineEdit(), &QLineEdit::textEdited, this, Guarded([this] { FInstanceIndex = -1; }));
}

TTextExtent TForm1::MeasureText(const TFitText& text) const
{
    const QWidget* control = Find<QWidget>(text.Control);
    // The control whose kind the style sizes: the combo box itself, an item of a check group.
    const QWidget* styled = control;
    QString shown = FromBytes(text.Text);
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

void TForm1::SetTabOrder()
{
    // Panel1 and the labels take no focus; a group box passes it to its check box and then to its
    // check group's items.
    QList<QWidget*> order;
    for (std::string_view name : kTabOrder) {
        if (Control(name).Kind != ctGroupBox) {
            if (QWidget* control = Find<QWidget>(name); control->focusPolicy() != Qt::NoFocus) {
                order << control;
            }
            continue;
        }
        for (const TControlInfo& child : kControls) {
            if (child.Parent != name) {
                continue;
            }
            if (child.Kind == ctCheckGroup) {
                const auto* group = Find<TCheckGroup>(child.Name);
                for (int item = 0; item < group->Count(); ++item) {
                    order << group->Item(item);
                }
            } else {
                order << Find<QWidget>(child.Name);
            }
        }
    }
    for (qsizetype index = 1; index < order.size(); ++index) {
        setTabOrder(order[index - 1], order[index]);
    }
}

void TForm1::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Panel1 follows the right edge, the memo the right and bottom edges, and "Run" stays below the
    // memo at its right; nothing else moves or grows.
    ArrangeControls();
}

void TForm1::dragEnterEvent(QDragEnterEvent* event)
{
    if (!DraggedFiles(event->mimeData()).empty()) {
        event->acceptProposedAction();
    }
}

void TForm1::dragMoveEvent(QDragMoveEvent* event)
{
    if (!DraggedFiles(event->mimeData()).empty()) {
        event->acceptProposedAction();
    }
}

void TForm1::dropEvent(QDropEvent* event)
{
    const std::vector<std::string> paths = DraggedFiles(event->mimeData());
    if (paths.empty()) {
        return;
    }
    event->acceptProposedAction();
    // The drag's source waits for the drop to end: the message box comes after.
    QTimer::singleShot(0, this, Guarded([this, paths] { FormDropFiles(this, paths); }));
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (IsDragEvent(*event) && watched != this && !DraggedFiles(static_cast<QDropEvent*>(event)->mimeData()).empty()) {
        // Left to the window, which the event goes on to.
        event->ignore();
        return true;
    }
    if (auto* button = qobject_cast<QPushButton*>(watched); button != nullptr && event->type() == QEvent::KeyPress) {
        // Enter presses the focused button, as the dialog keys of Windows do; neither button is the
        // default, so Enter anywhere else presses none.
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            // A held key presses it once.
            if (!key->isAutoRepeat()) {
                button->click();
            }
            return true;
        }
        return QWidget::eventFilter(watched, event);
    }
    auto* octet = qobject_cast<QLineEdit*>(watched);
    if (octet == nullptr || std::find(std::begin(kOctetBoxes), std::end(kOctetBoxes), ToBytes(octet->objectName())) ==
                                std::end(kOctetBoxes)) {
        return QWidget::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->text() == QLatin1String(".")) {
            OctetDot(octet);
            return true;
        }
        if (key->matches(QKeySequence::Paste) && OctetPaste(QGuiApplication::clipboard()->text())) {
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        // The X11 selection, pasted with the middle button.
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection() &&
            OctetPaste(QGuiApplication::clipboard()->text(QClipboard::Selection))) {
            return true;
        }
        break;
    }
    case QEvent::ContextMenu: {
        // The box's own menu, whose Paste fills the four boxes with a dotted address.
        auto* menuEvent = static_cast<QContextMenuEvent*>(event);
        QMenu* menu = octet->createStandardContextMenu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        // Its Paste is named "edit-paste" from Qt 6.5 on; before, it is known by its caption.
        const QString paste = QCoreApplication::translate("QLineEdit", "&Paste");
        for (QAction* action : menu->actions()) {
            if (action->objectName() == QLatin1String("edit-paste") || action->text().startsWith(paste)) {
                disconnect(action, &QAction::triggered, nullptr, nullptr);
                connect(action, &QAction::triggered, octet, [this, octet] {
                    if (!OctetPaste(QGuiApplication::clipboard()->text())) {
                        octet->paste();
                    }
                });
            }
        }
        menu->popup(menuEvent->globalPos());
        return true;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void TForm1::OctetDot(QLineEdit* octet)
{
    const std::string_view next = NextOctetBox(ToBytes(octet->objectName()));
    if (next.empty()) {
        return;
    }
    auto* box = Find<QLineEdit>(next);
    box->setFocus(Qt::OtherFocusReason);
    box->selectAll();
}

bool TForm1::OctetPaste(const QString& text)
{
    return PasteIntoOctetBoxes(*this, ToBytes(text));
}

void TForm1::ShowMessage(const std::string& text, bool information)
{
    RunBox(MessageBoxInfo(text, information), this);
}

void TForm1::ShowOutputPath(const std::string& path)
{
    Edit2->setText(FromBytes(path));
}

void TForm1::ShowDeviceMac(const std::string& mac)
{
    Edit5->setText(FromBytes(mac));
    // Show the start of the text when the box is too narrow for all of it.
    Edit5->setCursorPosition(0);
}

void TForm1::AppendDocument(const std::string& text)
{
    // The run saved the file before: a document the memo has no room for is refused with its path.
    if (!Memo1->AppendEntry(text)) {
        throw std::length_error(DocumentTooLongToShowText(TMemo::EntryLength(text), Memo1->TextLimit(), Text("Edit2")));
    }
}

std::string TForm1::Text(std::string_view edit) const
{
    const QString shown = Find<QLineEdit>(edit)->text();
    if (const auto kept = FKeptBytes.find(edit); kept != FKeptBytes.end() && kept->second.first == shown) {
        return kept->second.second;
    }
    return ToBytes(shown);
}

void TForm1::SetText(std::string_view edit, const std::string& text)
{
    const QString shown = FromBytes(text);
    Find<QLineEdit>(edit)->setText(shown);
    // A path that is not valid UTF-8 is shown with replacement characters; its bytes are kept for
    // as long as the edit shows it unchanged.
    if (ToBytes(shown) != text) {
        FKeptBytes.insert_or_assign(std::string(edit), std::pair(shown, text));
    } else {
        FKeptBytes.erase(std::string(edit));
    }
}

bool TForm1::Checked(std::string_view checkBox) const
{
    return Find<QCheckBox>(checkBox)->isChecked();
}

bool TForm1::ItemChecked(std::string_view checkGroup, int index) const
{
    return Find<TCheckGroup>(checkGroup)->Checked(index);
}

void TForm1::SetItemChecked(std::string_view checkGroup, int index, bool checked)
{
    Find<TCheckGroup>(checkGroup)->SetChecked(index, checked);
}

void TForm1::SetEnabled(std::string_view control, bool enabled)
{
    Find<QWidget>(control)->setEnabled(enabled);
}

int TForm1::SelectedIndex(std::string_view comboBox) const
{
    Find<QComboBox>(comboBox);
    return FInstanceIndex;
}

ConversionSettings TForm1::Settings() const
{
    return SettingsFromControls(*this);
}

void TForm1::FormCreate(QObject* /*sender*/)
{
    FormCreateTicks(*this);
}

void TForm1::Button1Click(QObject* /*sender*/)
{
    std::optional<std::string> nothingUsed;
    {
        const TBusyCursor busy;
        nothingUsed = RunFromControls(*this, *this, FClock);
    }
    if (nothingUsed) {
        ShowMessage(*nothingUsed, true);
    }
}

void TForm1::Button2Click(QObject* /*sender*/)
{
    // A dialog made for this use only: one kept and shown again leaves the popup of its name
    // completer open over the window, where it holds the keyboard until the user clicks.
    QFileDialog openDialog1(this);
    openDialog1.setObjectName(QStringLiteral("OpenDialog1"));
    openDialog1.setFileMode(QFileDialog::AnyFile);
    openDialog1.setAcceptMode(QFileDialog::AcceptOpen);
    openDialog1.setViewMode(QFileDialog::Detail);
    openDialog1.setSizeGripEnabled(true);
    if (!FDialogFolder.isEmpty()) {
        openDialog1.setDirectory(FDialogFolder);
    }
    // Every file is listed unless the user narrows the list to CSV files.
    const QString allFiles = QStringLiteral("All files (*)");
    openDialog1.setNameFilters({allFiles, QStringLiteral("CSV files (*.csv *.CSV)")});
    openDialog1.selectNameFilter(allFiles);

    const std::optional<QString> name = Prompts().RunFileDialog(openDialog1);
    // The next use starts where this one ended: in the chosen file's folder, or where the user
    // had gone before cancelling.
    FDialogFolder = name ? QFileInfo(*name).absolutePath() : openDialog1.directory().absolutePath();
    for (QCompleter* completer : openDialog1.findChildren<QCompleter*>()) {
        completer->popup()->hide();
    }
    activateWindow();

    // The window shows a chosen path in the platform's own separators.
    const std::optional<std::string> chosen =
        name ? std::optional<std::string>(ToBytes(QDir::toNativeSeparators(*name))) : std::nullopt;
    if (!ApplyFileChoice(*this, chosen, IsExistingFile, FClock)) {
        ShowMessage(SNoFileChosen, false);
    }
}

void TForm1::FormDropFiles(QObject* /*sender*/, const std::vector<std::string>& paths)
{
    // By the paths' own bytes: a name that is not valid UTF-8 has no QString that names its file.
    const auto isFolder = [](const std::string& path) {
        std::error_code error;
        return std::filesystem::is_directory(PathFromUtf8(path), error);
    };
    if (const std::optional<std::string> refused = ApplyDroppedPaths(*this, paths, IsExistingFile, isFolder, FClock)) {
        ShowMessage(*refused, false);
    }
}
