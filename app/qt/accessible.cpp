#include "accessible.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusFrame>
#include <QLabel>
#include <QLineEdit>
#include <QRect>
#include <QString>

#include "accessibility.h"
#include "unit1.h"

namespace {

QString FromUtf8View(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The window's own controls, not those of the dialogs it opens.
bool IsWindowControl(const QWidget& widget)
{
    return qobject_cast<const TForm1*>(widget.window()) != nullptr;
}

QAccessibleInterface* WindowAccessibleFactory(const QString& className, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr || !IsWindowControl(*widget)) {
        return nullptr;
    }
    if (className == QLatin1String("TImage")) {
        return new QAccessibleWidget(widget, QAccessible::Graphic);
    }
    if (className == QLatin1String("QComboBox")) {
        return new TAccessibleComboBox(widget);
    }
    // The banner strip's caption lies under its picture: the strip is a pane without a name.
    if (className == QLatin1String("QLabel") && object->objectName() == FromUtf8View(kBannerName)) {
        return new QAccessibleWidget(widget, QAccessible::Pane);
    }
    return nullptr;
}

// The text boxes: the single-line edits, the combo box with its edit field, and the memo.
bool IsTextBox(const QWidget* widget)
{
    return qobject_cast<const QLineEdit*>(widget) != nullptr || qobject_cast<const QComboBox*>(widget) != nullptr ||
           qobject_cast<const QAbstractScrollArea*>(widget) != nullptr;
}

// Marks the focus of the window it is a child of, for as long as the window is the form.
class TFocusMarks : public QObject
{
public:
    explicit TFocusMarks(QWidget& window) : QObject(&window), FFrame(new QFocusFrame(&window))
    {
        window.installEventFilter(this);
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget* /*old*/, QWidget* now) { Follow(now); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Showing a window forgets that the keyboard moved the focus.
        if (watched == parent() && event->type() == QEvent::Show) {
            static_cast<QWidget*>(watched)->setAttribute(Qt::WA_KeyboardFocusChange);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void Follow(QWidget* focused)
    {
        // While the window goes, the focus moves among controls that are going too.
        auto* window = qobject_cast<TForm1*>(parent());
        if (window == nullptr) {
            return;
        }
        FFrame->setWidget(focused != nullptr && window->isAncestorOf(focused) && IsTextBox(focused) ? focused
                                                                                                    : nullptr);
    }

    QFocusFrame* FFrame;
};

} // namespace

TAccessibleComboBox::TAccessibleComboBox(QWidget* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

QComboBox* TAccessibleComboBox::Combo() const
{
    return static_cast<QComboBox*>(widget());
}

// The list of items first, then the edit field where the box is editable, as the toolkit's own.
int TAccessibleComboBox::childCount() const
{
    return Combo()->isEditable() ? 2 : 1;
}

QAccessibleInterface* TAccessibleComboBox::child(int index) const
{
    if (index == 0) {
        return QAccessible::queryAccessibleInterface(Combo()->view());
    }
    if (index == 1 && Combo()->isEditable()) {
        return QAccessible::queryAccessibleInterface(Combo()->lineEdit());
    }
    return nullptr;
}

int TAccessibleComboBox::indexOfChild(const QAccessibleInterface* child) const
{
    if (child == nullptr) {
        return -1;
    }
    if (child->object() == Combo()->view()) {
        return 0;
    }
    if (Combo()->isEditable() && child->object() == Combo()->lineEdit()) {
        return 1;
    }
    return -1;
}

QAccessibleInterface* TAccessibleComboBox::childAt(int x, int y) const
{
    // x and y are on the screen.
    QLineEdit* field = Combo()->lineEdit();
    if (Combo()->isEditable() && field != nullptr &&
        QRect(field->mapToGlobal(QPoint(0, 0)), field->size()).contains(x, y)) {
        return child(1);
    }
    return nullptr;
}

// The box is its edit field's focus proxy: the field, which never has the focus itself, is what
// the caret is in.
QAccessibleInterface* TAccessibleComboBox::focusChild() const
{
    return Combo()->isEditable() ? child(1) : nullptr;
}

QString TAccessibleComboBox::text(QAccessible::Text kind) const
{
    if (kind == QAccessible::Value) {
        return Combo()->isEditable() ? Combo()->lineEdit()->text() : Combo()->currentText();
    }
    // The accessible name, or the caption of the label whose buddy the box is.
    return QAccessibleWidget::text(kind);
}

QStringList TAccessibleComboBox::actionNames() const
{
    return QAccessibleWidget::actionNames() << showMenuAction() << pressAction();
}

void TAccessibleComboBox::doAction(const QString& actionName)
{
    if (actionName != showMenuAction() && actionName != pressAction()) {
        QAccessibleWidget::doAction(actionName);
        return;
    }
    if (Combo()->view()->isVisible()) {
        Combo()->hidePopup();
    } else {
        Combo()->showPopup();
    }
}

void InstallWindowAccessibility()
{
    // The toolkit keeps each factory once.
    QAccessible::installFactory(WindowAccessibleFactory);
}

void KeepFocusVisible(QWidget& window)
{
    new TFocusMarks(window);
}

void NameControls(QWidget& window)
{
    const auto find = [&window](std::string_view name) { return window.findChild<QWidget*>(FromUtf8View(name)); };
    for (const TAccessibleInfo& info : kAccessibleNames) {
        QWidget* control = find(info.Control);
        if (control == nullptr) {
            continue;
        }
        control->setAccessibleName(FromUtf8View(info.Name));
        control->setAccessibleDescription(FromUtf8View(info.Description));
        if (auto* combo = qobject_cast<QComboBox*>(control); combo != nullptr && combo->lineEdit() != nullptr) {
            // Its edit field, a child of its own on the accessibility bus, is the box's too.
            combo->lineEdit()->setAccessibleName(FromUtf8View(info.Name));
        }
        // A label is the buddy of one control, the first it names; a button's caption names a
        // control by its name alone.
        auto* label = info.LabelledBy.empty() ? nullptr : qobject_cast<QLabel*>(find(info.LabelledBy));
        if (label != nullptr && label->buddy() == nullptr) {
            label->setBuddy(control);
        }
    }
}
