#include "unit1.h"

#include <algorithm>
#include <array>
#include <cmath>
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
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QResizeEvent>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>
#include <QUrl>

#include "appguard.h"
#include "controls.h"
#include "memo.h"
#include "selection.h"

namespace {

// The toolkit's logical pixel is 1/96 inch; the toolkit itself scales logical pixels to the monitor.
constexpr int kLogicalPpi = 96;

// A fitted text is given this much more room than it measures: the layout's lengths are rounded to
// whole pixels after they are multiplied, and a room may come out up to that much narrower.
constexpr qreal kRoundingAllowance = 2;

// Every size the application icon is drawn at (app/CMakeLists.txt holds the list).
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

// A control's bounds in its parent's outer bounds, at 120 ppi: a group box's children are placed
// in its client area.
TRect OuterBounds(const TControlInfo& layout)
{
    TRect bounds = layout.Bounds;
    if (!layout.Parent.empty() && Control(layout.Parent).Kind == ctGroupBox) {
        bounds.Left += kGroupClientLeft;
        bounds.Top += kGroupClientTop;
    }
    return bounds;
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

QMargins ScaledMargins(const QMargins& margins, double factor)
{
    return {Scaled(margins.left(), factor), Scaled(margins.top(), factor), Scaled(margins.right(), factor),
            Scaled(margins.bottom(), factor)};
}

// The room a single-line edit of this size leaves for one line of text: inside its frame and text
// margins, 2 pixels of margin each side and 1 for the cursor at the end, as the edit draws it.
qreal LineEditTextRoom(const QLineEdit& edit, QSize size)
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
    return contents.width() - textMargins.left() - textMargins.right() - 2 * kHorizontalMargin - kCursorWidth;
}

// The width a check box takes beside its caption: tick box, spacing and margins.
qreal CheckBoxTextRoom(const QCheckBox& box)
{
    QStyleOptionButton option;
    option.initFrom(&box);
    option.text = box.text();
    return box.width() - box.style()->sizeFromContents(QStyle::CT_CheckBox, &option, QSize(0, 0), &box).width();
}

qreal PushButtonTextRoom(const QPushButton& button)
{
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    return button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button).width();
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

// The control that stands right of a label in its row: the nearest one that starts after the
// label's left edge and shares some of its height.
const QWidget* ControlRightOf(const QLabel& label)
{
    const QWidget* nearest = nullptr;
    for (const QWidget* sibling : label.parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QRect place = sibling->geometry();
        const bool sameRow = place.top() <= label.geometry().bottom() && label.geometry().top() <= place.bottom();
        if (sibling != &label && !sibling->isWindow() && sameRow && place.left() > label.x() &&
            (nearest == nullptr || place.left() < nearest->x())) {
            nearest = sibling;
        }
    }
    return nearest;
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

// The font's size in points, also when it is given in pixels.
qreal PointSize(const QFont& font, const QWidget& widget)
{
    return font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 72.0 / widget.logicalDpiY();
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
// anything else too.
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
        paths.push_back(ToBytes(QDir::toNativeSeparators(url.toLocalFile())));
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

// The handler of each category's check box, in the order of kCategories.
using TCategoryHandler = void (TForm1::*)(QObject*);
constexpr std::array<TCategoryHandler, kCategoryCount> kCategoryHandlers{
    &TForm1::ckbroadcastChange, &TForm1::ckdevicesChange, &TForm1::ckgroupsChange, &TForm1::ckscenesChange};

} // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent), FPpiFactor(PpiFactor(kLogicalPpi))
{
    CreateControls();
    ConnectHandlers();
    RunGuarded([this] { FormCreate(this); });
    FitLayoutToFont();
    SetTabOrder();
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
}

TForm1::~TForm1() = default;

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
            auto* panel = new QLabel(text, parent);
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
        const TCategoryHandler handler = kCategoryHandlers[Index(category.Category)];
        connect(box, &QCheckBox::toggled, this, Guarded([this, box, handler] { (this->*handler)(box); }));
    }
    // The selected item of ComboBox1: picking an item selects it, typing into the field leaves
    // none selected.
    connect(ComboBox1, &QComboBox::activated, this, Guarded([this] { FInstanceIndex = ComboBox1->currentIndex(); }));
    connect(ComboBox1->lineEdit(), &QLineEdit::textEdited, this, Guarded([this] { FInstanceIndex = -1; }));
}

void TForm1::PlaceControls(double layoutFactor)
{
    const double factor = FPpiFactor * layoutFactor;
    for (const TControlInfo& layout : kControls) {
        QWidget* control = Find<QWidget>(layout.Name);
        control->setGeometry(ToQRect(Scaled(OuterBounds(layout), factor)));
        if (layout.Kind == ctCheckGroup) {
            Find<TCheckGroup>(layout.Name)->SetItemMargins(ScaledMargins(CheckItemMargins(layout), factor));
        }
        if (layout.SeparatorFont) {
            // Its height, 15 points (25 pixels at 120 ppi), is a length of the layout as well.
            QFont separator = control->font();
            separator.setPointSizeF(kSeparatorFontPoints * layoutFactor);
            control->setFont(separator);
        }
    }
    const TSize client = Scaled(TSize{kClientWidth, kClientHeight}, factor);
    resize(client.Width, client.Height);
    FRightAnchored.clear();
    for (const TControlInfo& layout : kControls) {
        if (layout.Parent.empty() && (layout.Anchors & akRight) != 0) {
            QWidget* control = Find<QWidget>(layout.Name);
            FRightAnchored.emplace_back(control, control->geometry().right() + 1 - client.Width);
        }
    }
}

std::vector<TForm1::TTextRoom> TForm1::TextRooms() const
{
    // Each room with the width the layout gives its control at the monitor's resolution, and what
    // the control keeps for itself beside the text at that width.
    std::vector<TTextRoom> rooms;
    const auto add = [this, &rooms](const QWidget* control, const QString& text, qreal room, qreal actualWidth,
                                    int layoutWidth) {
        rooms.push_back({control, text, room, actualWidth - room, layoutWidth * FPpiFactor});
    };
    for (const QLabel* label : findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        // Panel1's caption is centred in the banner; the separators keep a font of their own.
        if (label == Panel1 || label->testAttribute(Qt::WA_SetFont)) {
            continue;
        }
        if (const QWidget* next = ControlRightOf(*label)) {
            const qreal room = next->x() - label->x();
            const int layoutRoom =
                Control(ToBytes(next->objectName())).Bounds.Left - Control(ToBytes(label->objectName())).Bounds.Left;
            add(label, label->text(), room, room, layoutRoom);
        }
    }
    for (const CategoryInfo& category : kCategories) {
        const auto* box = Find<QCheckBox>(category.CheckBoxName);
        add(box, box->text(), CheckBoxTextRoom(*box), box->width(), Control(category.CheckBoxName).Bounds.Width);
        const auto* group = Find<TCheckGroup>(category.CheckGroupName);
        const TControlInfo& groupSpec = Control(category.CheckGroupName);
        add(group, group->title() + QLatin1Char(' '), GroupBoxTextRoom(*group), group->width(), groupSpec.Bounds.Width);
        const QMargins margins = CheckItemMargins(groupSpec);
        const int cellWidth = groupSpec.Bounds.Width - margins.left() - margins.right();
        for (int item = 0; item < group->Count(); ++item) {
            const QCheckBox& itemBox = *group->Item(item);
            // The cells share the check group's width; kCheckGroupColumns of them in a row.
            const qreal room = CheckBoxTextRoom(itemBox);
            rooms.push_back(
                {&itemBox, itemBox.text(), room, itemBox.width() - room, cellWidth * FPpiFactor / kCheckGroupColumns});
        }
    }
    const QLineEdit& comboField = *ComboBox1->lineEdit();
    const qreal comboRoom = LineEditTextRoom(comboField, ComboEditFieldSize(*ComboBox1));
    for (int item = 0; item < ComboBox1->count(); ++item) {
        add(&comboField, ComboBox1->itemText(item), comboRoom, ComboBox1->width(), Control("ComboBox1").Bounds.Width);
    }
    add(edcode, edcode->text(), LineEditTextRoom(*edcode, edcode->size()), edcode->width(),
        Control("edcode").Bounds.Width);
    // The MAC text of the window's own address and port.
    add(Edit5, FromBytes(DeviceMacText(Settings())), LineEditTextRoom(*Edit5, Edit5->size()), Edit5->width(),
        Control("Edit5").Bounds.Width);
    for (const QPushButton* button : {Button1, Button2}) {
        add(button, button->text(), PushButtonTextRoom(*button), button->width(),
            Control(ToBytes(button->objectName())).Bounds.Width);
    }
    return rooms;
}

void TForm1::FitLayoutToFont()
{
    // Lay out at the monitor's resolution alone and measure what every text needs there.
    PlaceControls(1);
    const QFont desktopFont = font();
    const qreal desktopPoints = PointSize(desktopFont, *this);
    const std::vector<TTextRoom> rooms = TextRooms();
    const TMeasureTexts measure = [&rooms, desktopPoints](double fontFactor) {
        std::vector<TTextNeed> needs;
        for (const TTextRoom& room : rooms) {
            QFont font = room.Control->font();
            font.setPointSizeF(desktopPoints * fontFactor);
            needs.push_back({TextWidth(font, *room.Control, room.Text), room.Width, room.Chrome + kRoundingAllowance});
        }
        return needs;
    };
    const QSize frame = FrameSize(*this);
    const QRect available = screen() != nullptr ? screen()->availableGeometry() : QRect();
    FLayoutFit = FitLayout(measure, {width() + frame.width(), height() + frame.height()},
                           {available.width(), available.height()});

    PlaceControls(FLayoutFit.LayoutFactor);
    if (FLayoutFit.FontFactor < 1) {
        // The fit allows for the rounding of every length; the controls as placed may well take
        // a step or more of font size beyond it.
        const std::vector<TTextRoom> placed = TextRooms();
        const auto fitsPlaced = [&placed, desktopPoints](double fontFactor) {
            return std::all_of(placed.begin(), placed.end(), [desktopPoints, fontFactor](const TTextRoom& room) {
                QFont font = room.Control->font();
                font.setPointSizeF(desktopPoints * fontFactor);
                return TextWidth(font, *room.Control, room.Text) <= room.Room;
            });
        };
        while (FLayoutFit.FontFactor < 1 && fitsPlaced(std::min(1.0, FLayoutFit.FontFactor + kFontFactorStep))) {
            FLayoutFit.FontFactor = std::min(1.0, FLayoutFit.FontFactor + kFontFactorStep);
        }
        QFont lowered = desktopFont;
        lowered.setPointSizeF(desktopPoints * FLayoutFit.FontFactor);
        setFont(lowered);
    }
    // Labels take the size of their text in the font in use.
    for (QLabel* label : findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        if (label != Panel1) {
            label->adjustSize();
        }
    }
    // The documents are indented with TABs; four blanks' width keeps deep levels in view.
    Memo1->setTabStopDistance(4 * Memo1->fontMetrics().horizontalAdvance(QLatin1Char(' ')));

    // The window keeps its place on the screen, in screen pixels, unless that would put its far
    // edges out of reach; only its size follows the monitor's resolution and the fit.
    const qreal ratio = screen() != nullptr ? screen()->devicePixelRatio() : 1.0;
    const QPoint wanted = (QPointF(kFormLeft, kFormTop) / ratio).toPoint();
    TRect place{wanted.x(), wanted.y(), width() + frame.width(), height() + frame.height()};
    if (!available.isEmpty()) {
        place = KeptOnScreen(place, {available.x(), available.y(), available.width(), available.height()});
    }
    move(place.Left, place.Top);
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
    // Panel1 is anchored to the left, top and right edges; nothing else moves or grows.
    for (const auto& [control, overhang] : FRightAnchored) {
        control->resize(event->size().width() + overhang - control->x(), control->height());
    }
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
    QMessageBox box(information ? QMessageBox::Information : QMessageBox::NoIcon, windowTitle(), FromBytes(text),
                    QMessageBox::Ok, this);
    Prompts().RunMessageBox(box);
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
    Memo1->AppendEntry(text);
}

std::string TForm1::Text(std::string_view edit) const
{
    return ToBytes(Find<QLineEdit>(edit)->text());
}

void TForm1::SetText(std::string_view edit, const std::string& text)
{
    Find<QLineEdit>(edit)->setText(FromBytes(text));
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
    const auto isFile = [](const std::string& path) { return QFileInfo(FromBytes(path)).isFile(); };
    if (!ApplyFileChoice(*this, chosen, isFile, FClock)) {
        ShowMessage(SNoFileChosen, false);
    }
}

void TForm1::FormDropFiles(QObject* /*sender*/, const std::vector<std::string>& paths)
{
    const auto isFile = [](const std::string& path) { return QFileInfo(FromBytes(path)).isFile(); };
    const auto isFolder = [](const std::string& path) { return QFileInfo(FromBytes(path)).isDir(); };
    if (const std::optional<std::string> refused = ApplyDroppedPaths(*this, paths, isFile, isFolder, FClock)) {
        ShowMessage(*refused, false);
    }
}

void TForm1::ckbroadcastChange(QObject* sender)
{
    CategoryBoxChanged(*this, ToBytes(sender->objectName()));
}

void TForm1::ckdevicesChange(QObject* sender)
{
    CategoryBoxChanged(*this, ToBytes(sender->objectName()));
}

void TForm1::ckgroupsChange(QObject* sender)
{
    CategoryBoxChanged(*this, ToBytes(sender->objectName()));
}

void TForm1::ckscenesChange(QObject* sender)
{
    CategoryBoxChanged(*this, ToBytes(sender->objectName()));
}
