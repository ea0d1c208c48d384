#include "unit1.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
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

#include "appguard.h"
#include "controls.h"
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

// The application icon is drawn at each of these sizes.
constexpr std::array kIconSizes{256, 128, 48, 40, 32, 24, 20, 16};

const char SNoFileChosen[] = "No se ha seleccionado Fichero";

int Scaled(int Length)
{
    return static_cast<int>(std::lround(Length * static_cast<double>(kLogicalPpi) / kDesignPpi));
}

QRect Scaled(const QRect& Rect)
{
    return {Scaled(Rect.x()), Scaled(Rect.y()), Scaled(Rect.width()), Scaled(Rect.height())};
}

QMargins Scaled(const QMargins& Margins)
{
    return {Scaled(Margins.left()), Scaled(Margins.top()), Scaled(Margins.right()), Scaled(Margins.bottom())};
}

QString FromBytes(const std::string& Text)
{
    return QString::fromUtf8(Text.data(), static_cast<qsizetype>(Text.size()));
}

std::string ToBytes(const QString& Text)
{
    return Text.toUtf8().toStdString();
}

} // namespace

TForm1::TForm1(QWidget* Parent) : QWidget(Parent), FUi(std::make_unique<Ui::TForm1>())
{
    FUi->setupUi(this);

    QStringList KindCaptions;
    for (const ImportKindInfo& Info : kImportKinds)
        KindCaptions << QString::fromLatin1(Info.Caption.data(), static_cast<qsizetype>(Info.Caption.size()));
    for (TCheckGroup* Group :
         {FUi->ckgimportbroadcast, FUi->ckgimportdevices, FUi->ckgimportgroups, FUi->ckgimportscenes})
        Group->SetItems(KindCaptions);

    // Typed characters other than the digits 0 to 9 are refused; any count of digits, none
    // included, is accepted.
    const QRegularExpression Digits(QStringLiteral("[0-9]*"));
    for (QLineEdit* Octet : {FUi->edip1, FUi->edip2, FUi->edip3, FUi->edip4})
        Octet->setValidator(new QRegularExpressionValidator(Digits, Octet));

    // Show the start of the selected item's text when the field is too narrow for all of it.
    FUi->ComboBox1->lineEdit()->setCursorPosition(0);
    // The documents are indented with TABs; four blanks' width keeps deep levels in view.
    FUi->Memo1->setTabStopDistance(4 * FUi->Memo1->fontMetrics().horizontalAdvance(QLatin1Char(' ')));

    FUi->Image1->SetPicture(QImage(QStringLiteral(":/banner.png")));
    QIcon Icon;
    for (int Size : kIconSizes)
        Icon.addFile(QStringLiteral(":/icons/%1.png").arg(Size), QSize(Size, Size));
    setWindowIcon(Icon);

    OpenDialog1 = new QFileDialog(this);
    OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
    OpenDialog1->setFileMode(QFileDialog::AnyFile);
    OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
    OpenDialog1->setViewMode(QFileDialog::Detail);
    OpenDialog1->setSizeGripEnabled(true);

    connect(FUi->Button1, &QPushButton::clicked, this, Guarded([this] { Button1Click(FUi->Button1); }));
    connect(FUi->Button2, &QPushButton::clicked, this, Guarded([this] { Button2Click(FUi->Button2); }));
    connect(FUi->ckbroadcast, &QCheckBox::toggled, this, Guarded([this] { ckbroadcastChange(FUi->ckbroadcast); }));
    connect(FUi->ckdevices, &QCheckBox::toggled, this, Guarded([this] { ckdevicesChange(FUi->ckdevices); }));
    connect(FUi->ckgroups, &QCheckBox::toggled, this, Guarded([this] { ckgroupsChange(FUi->ckgroups); }));
    connect(FUi->ckscenes, &QCheckBox::toggled, this, Guarded([this] { ckscenesChange(FUi->ckscenes); }));
    // The selected item of ComboBox1: picking an item selects it, typing into the field leaves
    // none selected.
    connect(FUi->ComboBox1, &QComboBox::activated, this,
            Guarded([this] { FInstanceIndex = FUi->ComboBox1->currentIndex(); }));
    connect(FUi->ComboBox1->lineEdit(), &QLineEdit::textEdited, this, Guarded([this] { FInstanceIndex = -1; }));

    RunGuarded([this] { FormCreate(this); });

    ScaleToLogicalPixels();
    SetTabOrder();
}

TForm1::~TForm1() = default;

void TForm1::ScaleToLogicalPixels()
{
    ScaleChildren(this, {});
    const QSize ClientSize = Scaled(QRect(QPoint(), size())).size();
    resize(ClientSize);
    FPanelOverhang = FUi->Panel1->width() - ClientSize.width();
    // The window keeps its place on the screen; only its size follows the monitor's resolution.
    const qreal Ratio = screen() != nullptr ? screen()->devicePixelRatio() : 1.0;
    move((QPointF(kWindowPosition) / Ratio).toPoint());
}

void TForm1::ScaleChildren(QWidget* Parent, QPoint ClientOrigin)
{
    for (QWidget* Child : Parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (Child->isWindow())
            continue;
        Child->setGeometry(Scaled(Child->geometry().translated(ClientOrigin)));
        if (auto* Group = qobject_cast<TCheckGroup*>(Child)) {
            Group->SetItemMargins(Scaled(Group->ItemMargins()));
        } else if (qobject_cast<QGroupBox*>(Child) != nullptr) {
            ScaleChildren(Child, kGroupBoxClientOrigin);
        } else if (Child == FUi->Panel1) {
            ScaleChildren(Child, {});
        } else if (auto* Label = qobject_cast<QLabel*>(Child)) {
            // Labels take the size of their text in the font in use.
            Label->adjustSize();
        } else if (auto* Box = qobject_cast<QCheckBox*>(Child)) {
            // A category check box widens, to the right, when its caption needs more room in the
            // font in use; its caption stands left of the tick box and would be cut at its start.
            Box->resize(std::max(Box->width(), Box->sizeHint().width()), Box->height());
        }
    }
}

void TForm1::SetTabOrder()
{
    QList<QWidget*> Order{FUi->Button2, FUi->Edit1, FUi->Edit2, FUi->edip1,     FUi->edip2, FUi->edip3,
                          FUi->edip4,   FUi->Edit4, FUi->Edit5, FUi->ComboBox1, FUi->edcode};
    for (const auto& [Box, Group] : CategoryControls()) {
        Order << Box;
        for (int Index = 0; Index < Group->Count(); ++Index)
            Order << Group->Item(Index);
    }
    Order << FUi->Memo1 << FUi->Button1;
    for (qsizetype Index = 1; Index < Order.size(); ++Index)
        setTabOrder(Order[Index - 1], Order[Index]);
}

TForm1::TCategoryControls TForm1::CategoryControls() const
{
    return {{
        {FUi->ckbroadcast, FUi->ckgimportbroadcast},
        {FUi->ckdevices, FUi->ckgimportdevices},
        {FUi->ckgroups, FUi->ckgimportgroups},
        {FUi->ckscenes, FUi->ckgimportscenes},
    }};
}

void TForm1::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    // Panel1 is anchored to the left, top and right edges; nothing else moves or grows.
    FUi->Panel1->resize(Event->size().width() + FPanelOverhang, FUi->Panel1->height());
}

void TForm1::ShowOutputPath(const std::string& Path)
{
    FUi->Edit2->setText(FromBytes(Path));
}

void TForm1::ShowDeviceMac(const std::string& Mac)
{
    FUi->Edit5->setText(FromBytes(Mac));
    // Show the start of the text when the box is too narrow for all of it.
    FUi->Edit5->setCursorPosition(0);
}

void TForm1::AppendDocument(const std::string& Text)
{
    FUi->Memo1->appendPlainText(FromBytes(Text));
}

ConversionSettings TForm1::Settings() const
{
    ConversionSettings Result;
    Result.InputPath = ToBytes(FUi->Edit1->text());
    Result.IpOctetTexts = {ToBytes(FUi->edip1->text()), ToBytes(FUi->edip2->text()), ToBytes(FUi->edip3->text()),
                           ToBytes(FUi->edip4->text())};
    Result.PortText = ToBytes(FUi->Edit4->text());
    if (FInstanceIndex >= 0 && FInstanceIndex < FUi->ComboBox1->count())
        Result.Instance = ToBytes(FUi->ComboBox1->itemText(FInstanceIndex));
    Result.DeviceCode = ToBytes(FUi->edcode->text());

    const auto Controls = CategoryControls();
    for (const CategoryInfo& Info : kCategories) {
        const auto& [Box, Group] = Controls[Index(Info.Category)];
        Result.CategorySwitch[Index(Info.Category)] = Box->isChecked();
        // The ticks count whether or not the group is enabled.
        for (std::size_t Kind = 0; Kind < kImportKindCount; ++Kind)
            Result.KindSwitches[Index(Info.Category)][Kind] = Group->Checked(static_cast<int>(Kind));
    }
    return Result;
}

void TForm1::FormCreate(QObject* /*Sender*/)
{
    const int Level = static_cast<int>(Index(ImportKind::Level));
    FUi->ckgimportbroadcast->SetChecked(Level, true);
    FUi->ckgimportdevices->SetChecked(Level, true);
    FUi->ckgimportgroups->SetChecked(Level, true);
    FUi->ckgimportscenes->SetChecked(Level, true);
}

void TForm1::Button1Click(QObject* /*Sender*/)
{
    RunConversion(Settings(), *this, FClock);
}

void TForm1::Button2Click(QObject* /*Sender*/)
{
    // Every file is listed unless the user narrows the list to CSV files.
    const QString AllFiles = QStringLiteral("All files (*)");
    OpenDialog1->setNameFilters({AllFiles, QStringLiteral("CSV files (*.csv *.CSV)")});
    OpenDialog1->selectNameFilter(AllFiles);

    const std::optional<QString> Name = Prompts().RunFileDialog(*OpenDialog1);
    if (!Name) {
        QMessageBox Box(QMessageBox::NoIcon, windowTitle(), QString::fromLatin1(SNoFileChosen), QMessageBox::Ok, this);
        Prompts().RunMessageBox(Box);
        return;
    }
    if (QFileInfo(*Name).isFile())
        FUi->Edit1->setText(QDir::toNativeSeparators(*Name));
    FUi->Edit2->setText(FromBytes(OutputPathFor(ToBytes(FUi->Edit1->text()), FClock())));
}

void TForm1::ckbroadcastChange(QObject* /*Sender*/)
{
    FUi->ckgimportbroadcast->setEnabled(FUi->ckbroadcast->isChecked());
}

void TForm1::ckdevicesChange(QObject* /*Sender*/)
{
    FUi->ckgimportdevices->setEnabled(FUi->ckdevices->isChecked());
}

void TForm1::ckgroupsChange(QObject* /*Sender*/)
{
    FUi->ckgimportgroups->setEnabled(FUi->ckgroups->isChecked());
}

void TForm1::ckscenesChange(QObject* /*Sender*/)
{
    FUi->ckgimportscenes->setEnabled(FUi->ckscenes->isChecked());
}
