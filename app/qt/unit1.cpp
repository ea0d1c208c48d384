#include "unit1.h"

#include <algorithm>
#include <array>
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
#include <QScreen>
#include <QScrollBar>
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
        // A control that is no tab stop still takes the focus from the mouse (the output path, so
        // that its text can be selected and copied).
        if (!layout.TabStop && control->focusPolicy() != Qt::NoFocus) {
            control->setFocusPolicy(Qt::ClickFocus);
        }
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
