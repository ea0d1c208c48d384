#include "unit1.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <string_view>
#include <vector>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QResizeEvent>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>

#include "appguard.h"
#include "controls.h"
#include "memo.h"
#include "selection.h"
#include "ui_unit1.h"

namespace {

// The layout is drawn at 120 pixels per inch; the toolkit's logical pixel is 1/96 inch and the
// toolkit itself scales logical pixels to the monitor.
constexpr int kDesignPpi = 120;
constexpr int kLogicalPpi = 96;

// Where a group box's client area starts: inside the frame, below the band of its caption.
constexpr QPoint kGroupBoxClientOrigin{2, 23};

// The window opens here, in screen pixels.
constexpr QPoint kWindowPosition{322, 75};

// Every size the application icon is drawn at (app/CMakeLists.txt holds the list).
constexpr std::array kIconSizes{KORVALINE_ICON_SIZES};

const char SNoFileChosen[] = "No se ha seleccionado Fichero";

int Scaled(int length)
{
    return static_cast<int>(std::lround(length * static_cast<double>(kLogicalPpi) / kDesignPpi));
}

QRect Scaled(const QRect& rect)
{
    return {Scaled(rect.x()), Scaled(rect.y()), Scaled(rect.width()), Scaled(rect.height())};
}

QMargins Scaled(const QMargins& margins)
{
    return {Scaled(margins.left()), Scaled(margins.top()), Scaled(margins.right()), Scaled(margins.bottom())};
}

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

// The control of the stored layout with this name; the tables name controls that must exist.
template <typename TControl> TControl* LayoutControl(const QWidget& form, std::string_view name)
{
    auto* control = form.findChild<TControl*>(FromView(name));
    if (control == nullptr) {
        throw std::logic_error("the window's layout has no control " + std::string(name));
    }
    return control;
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

bool TextsFit(const std::vector<TTextRoom>& rooms, qreal pointSize)
{
    for (const TTextRoom& room : rooms) {
        QFont font = room.Control->font();
        font.setPointSizeF(pointSize);
        // Some controls add up advances rounded to whole pixels, some the exact ones: the text
        // must fit either way.
        const qreal exact = std::ceil(QFontMetricsF(font, room.Control).horizontalAdvance(room.Text));
        const QFontMetrics metrics(font, room.Control);
        const int rounded = std::max(metrics.horizontalAdvance(room.Text), metrics.size(0, room.Text).width());
        if (std::max(exact, static_cast<qreal>(rounded)) > room.Room) {
            return false;
        }
    }
    return true;
}

// The largest point size, at most pointSize, at which every text fits its room.
qreal FittingPointSize(const std::vector<TTextRoom>& rooms, qreal pointSize)
{
    constexpr qreal kSmallest = 1.0;
    if (TextsFit(rooms, pointSize)) {
        return pointSize;
    }
    qreal fits = pointSize;
    do {
        fits = std::max(kSmallest, fits * 0.8);
    } while (fits > kSmallest && !TextsFit(rooms, fits));
    // Halve the interval between a size that fits and one that does not, down to 1/100 point.
    qreal tooLarge = pointSize;
    while (tooLarge - fits > 0.01) {
        const qreal middle = (fits + tooLarge) / 2;
        if (TextsFit(rooms, middle)) {
            fits = middle;
        } else {
            tooLarge = middle;
        }
    }
    return fits;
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

TForm1::TForm1(QWidget* parent) : QWidget(parent), FUi(std::make_unique<Ui::TForm1>())
{
    FUi->setupUi(this);

    QStringList kindCaptions;
    for (const ImportKindInfo& info : kImportKinds) {
        kindCaptions << FromView(info.Caption);
    }
    for (const CategoryInfo& info : kCategories) {
        TCategoryControls& controls = FCategories[Index(info.Category)];
        controls.Box = LayoutControl<QCheckBox>(*this, info.CheckBoxName);
        controls.Group = LayoutControl<TCheckGroup>(*this, info.CheckGroupName);
        controls.Group->SetItems(kindCaptions);
    }

    // Typed characters other than the digits 0 to 9 are refused; any count of digits, none
    // included, is accepted.
    const QRegularExpression digits(QStringLiteral("[0-9]*"));
    for (QLineEdit* octet : {FUi->edip1, FUi->edip2, FUi->edip3, FUi->edip4}) {
        octet->setValidator(new QRegularExpressionValidator(digits, octet));
    }

    // Show the start of the selected item's text when the field is too narrow for all of it.
    FUi->ComboBox1->lineEdit()->setCursorPosition(0);

    FUi->Image1->SetPicture(QImage(QStringLiteral(":/banner.png")));
    QIcon icon;
    for (int size : kIconSizes) {
        icon.addFile(QStringLiteral(":/icons/%1.png").arg(size), QSize(size, size));
    }
    setWindowIcon(icon);

    connect(FUi->Button1, &QPushButton::clicked, this, Guarded([this] { Button1Click(FUi->Button1); }));
    connect(FUi->Button2, &QPushButton::clicked, this, Guarded([this] { Button2Click(FUi->Button2); }));
    for (std::size_t category = 0; category < kCategoryCount; ++category) {
        QCheckBox* box = FCategories[category].Box;
        const TCategoryHandler handler = kCategoryHandlers[category];
        connect(box, &QCheckBox::toggled, this, Guarded([this, box, handler] { (this->*handler)(box); }));
    }
    // The selected item of ComboBox1: picking an item selects it, typing into the field leaves
    // none selected.
    connect(FUi->ComboBox1, &QComboBox::activated, this,
            Guarded([this] { FInstanceIndex = FUi->ComboBox1->currentIndex(); }));
    connect(FUi->ComboBox1->lineEdit(), &QLineEdit::textEdited, this, Guarded([this] { FInstanceIndex = -1; }));

    RunGuarded([this] { FormCreate(this); });

    ScaleToLogicalPixels();
    FitFontToLayout();
    SetTabOrder();
}

TForm1::~TForm1() = default;

void TForm1::ScaleToLogicalPixels()
{
    ScaleChildren(this, {});
    const QSize clientSize = Scaled(QRect(QPoint(), size())).size();
    resize(clientSize);
    FPanelOverhang = FUi->Panel1->width() - clientSize.width();
    // The window keeps its place on the screen; only its size follows the monitor's resolution.
    const qreal ratio = screen() != nullptr ? screen()->devicePixelRatio() : 1.0;
    move((QPointF(kWindowPosition) / ratio).toPoint());
}

void TForm1::ScaleChildren(QWidget* parent, QPoint clientOrigin)
{
    for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow()) {
            continue;
        }
        child->setGeometry(Scaled(child->geometry().translated(clientOrigin)));
        if (auto* group = qobject_cast<TCheckGroup*>(child)) {
            group->SetItemMargins(Scaled(group->ItemMargins()));
        } else if (qobject_cast<QGroupBox*>(child) != nullptr) {
            ScaleChildren(child, kGroupBoxClientOrigin);
        } else if (child == FUi->Panel1) {
            ScaleChildren(child, {});
        }
    }
}

std::vector<TTextRoom> TForm1::TextRooms() const
{
    std::vector<TTextRoom> rooms;
    for (const QLabel* label : findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        // Panel1's caption is centred in the banner; the separators keep a font of their own.
        if (label == FUi->Panel1 || label->testAttribute(Qt::WA_SetFont)) {
            continue;
        }
        if (const QWidget* next = ControlRightOf(*label)) {
            rooms.push_back({label, label->text(), static_cast<qreal>(next->x() - label->x())});
        }
    }
    for (const TCategoryControls& controls : FCategories) {
        rooms.push_back({controls.Box, controls.Box->text(), CheckBoxTextRoom(*controls.Box)});
        rooms.push_back(
            {controls.Group, controls.Group->title() + QLatin1Char(' '), GroupBoxTextRoom(*controls.Group)});
        for (int item = 0; item < controls.Group->Count(); ++item) {
            const QCheckBox& box = *controls.Group->Item(item);
            rooms.push_back({&box, box.text(), CheckBoxTextRoom(box)});
        }
    }
    const QLineEdit& comboField = *FUi->ComboBox1->lineEdit();
    const qreal comboRoom = LineEditTextRoom(comboField, ComboEditFieldSize(*FUi->ComboBox1));
    for (int item = 0; item < FUi->ComboBox1->count(); ++item) {
        rooms.push_back({&comboField, FUi->ComboBox1->itemText(item), comboRoom});
    }
    rooms.push_back({FUi->edcode, FUi->edcode->text(), LineEditTextRoom(*FUi->edcode, FUi->edcode->size())});
    // The MAC text of the window's own address and port.
    rooms.push_back(
        {FUi->Edit5, FromBytes(DeviceMacText(Settings())), LineEditTextRoom(*FUi->Edit5, FUi->Edit5->size())});
    for (const QPushButton* button : {FUi->Button1, FUi->Button2}) {
        rooms.push_back({button, button->text(), PushButtonTextRoom(*button)});
    }
    return rooms;
}

void TForm1::FitFontToLayout()
{
    QFont windowFont = font();
    qreal pointSize = windowFont.pointSizeF();
    if (pointSize <= 0) {
        // A font given in pixels.
        pointSize = windowFont.pixelSize() * 72.0 / logicalDpiY();
    }
    const qreal fitting = FittingPointSize(TextRooms(), pointSize);
    if (fitting < pointSize) {
        windowFont.setPointSizeF(fitting);
        setFont(windowFont);
    }

    // Labels take the size of their text in the font in use.
    for (QLabel* label : findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        if (label != FUi->Panel1) {
            label->adjustSize();
        }
    }
    // The documents are indented with TABs; four blanks' width keeps deep levels in view.
    FUi->Memo1->setTabStopDistance(4 * FUi->Memo1->fontMetrics().horizontalAdvance(QLatin1Char(' ')));
}

void TForm1::SetTabOrder()
{
    QList<QWidget*> order{FUi->Button2, FUi->Edit1, FUi->Edit2, FUi->edip1,     FUi->edip2, FUi->edip3,
                          FUi->edip4,   FUi->Edit4, FUi->Edit5, FUi->ComboBox1, FUi->edcode};
    for (const TCategoryControls& controls : FCategories) {
        order << controls.Box;
        for (int item = 0; item < controls.Group->Count(); ++item) {
            order << controls.Group->Item(item);
        }
    }
    order << FUi->Memo1 << FUi->Button1;
    for (qsizetype index = 1; index < order.size(); ++index) {
        setTabOrder(order[index - 1], order[index]);
    }
}

void TForm1::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Panel1 is anchored to the left, top and right edges; nothing else moves or grows.
    FUi->Panel1->resize(event->size().width() + FPanelOverhang, FUi->Panel1->height());
}

void TForm1::ShowOutputPath(const std::string& path)
{
    FUi->Edit2->setText(FromBytes(path));
}

void TForm1::ShowDeviceMac(const std::string& mac)
{
    FUi->Edit5->setText(FromBytes(mac));
    // Show the start of the text when the box is too narrow for all of it.
    FUi->Edit5->setCursorPosition(0);
}

void TForm1::AppendDocument(const std::string& text)
{
    FUi->Memo1->AppendEntry(text);
}

ConversionSettings TForm1::Settings() const
{
    ConversionSettings result;
    result.InputPath = ToBytes(FUi->Edit1->text());
    result.IpOctetTexts = {ToBytes(FUi->edip1->text()), ToBytes(FUi->edip2->text()), ToBytes(FUi->edip3->text()),
                           ToBytes(FUi->edip4->text())};
    result.PortText = ToBytes(FUi->Edit4->text());
    if (FInstanceIndex >= 0 && FInstanceIndex < FUi->ComboBox1->count()) {
        result.Instance = ToBytes(FUi->ComboBox1->itemText(FInstanceIndex));
    }
    result.DeviceCode = ToBytes(FUi->edcode->text());

    for (std::size_t category = 0; category < kCategoryCount; ++category) {
        const TCategoryControls& controls = FCategories[category];
        result.CategorySwitch[category] = controls.Box->isChecked();
        // The ticks count whether or not the group is enabled.
        for (std::size_t kind = 0; kind < kImportKindCount; ++kind) {
            result.KindSwitches[category][kind] = controls.Group->Checked(static_cast<int>(kind));
        }
    }
    return result;
}

void TForm1::FormCreate(QObject* /*sender*/)
{
    const int level = static_cast<int>(Index(ImportKind::Level));
    for (const TCategoryControls& controls : FCategories) {
        controls.Group->SetChecked(level, true);
    }
}

void TForm1::Button1Click(QObject* /*sender*/)
{
    const TBusyCursor busy;
    RunConversion(Settings(), *this, FClock);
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

    if (!name) {
        QMessageBox box(QMessageBox::NoIcon, windowTitle(), QString::fromLatin1(SNoFileChosen), QMessageBox::Ok, this);
        Prompts().RunMessageBox(box);
        return;
    }
    if (QFileInfo(*name).isFile()) {
        FUi->Edit1->setText(QDir::toNativeSeparators(*name));
    }
    FUi->Edit2->setText(FromBytes(OutputPathFor(ToBytes(FUi->Edit1->text()), FClock())));
}

void TForm1::ckbroadcastChange(QObject* sender)
{
    CategoryBoxChange(sender);
}

void TForm1::ckdevicesChange(QObject* sender)
{
    CategoryBoxChange(sender);
}

void TForm1::ckgroupsChange(QObject* sender)
{
    CategoryBoxChange(sender);
}

void TForm1::ckscenesChange(QObject* sender)
{
    CategoryBoxChange(sender);
}

void TForm1::CategoryBoxChange(QObject* sender)
{
    for (const TCategoryControls& controls : FCategories) {
        if (controls.Box == sender) {
            controls.Group->setEnabled(controls.Box->isChecked());
        }
    }
}
