#pragma once

// What the window tells assistive technology beyond what the toolkit's own accessible interfaces
// say: the names, relations and descriptions of its controls (from the table of accessible names)
// and the interfaces of the controls whose default one names them wrongly.

#include <QAccessibleWidget>
#include <QStringList>

class QAccessibleInterface;
class QComboBox;
class QObject;
class QString;
class QWidget;

// The instance's combo box, named after its label as every other box is; its value stays the
// text it holds. The toolkit's own interface on Linux gives the value as the name too, so that a
// screen reader that reads name and value says the text twice and never what the box is for.
class TAccessibleComboBox : public QAccessibleWidget
{
public:
    explicit TAccessibleComboBox(QWidget* combo);

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;
    QString text(QAccessible::Text kind) const override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;

private:
    QComboBox* Combo() const;
};

// Makes the window's accessible interfaces: the banner strip as a pane that says nothing (its
// picture carries the product's name), the picture as a graphic, and TAccessibleComboBox for the
// window's combo box. Other objects get the toolkit's own. Installed once per process.
void InstallWindowAccessibility();

// Keeps the keyboard's focus in sight on every control of window: the style's own focus marks from
// the moment the window is shown (the toolkit draws them only once the keyboard has moved the
// focus, so the first control had none), and around a text box, where some styles show no more
// than the blinking caret, a focus frame the style draws.
void KeepFocusVisible(QWidget& window);

// Names each control of the window after the table of accessible names: a label that names a
// control is its buddy (the labelled-by relation; no mnemonic comes with it, as no caption has
// one), every row's name is the control's accessible name, and the octet boxes are described by
// their place. window is the form whose children carry the layout's names.
void NameControls(QWidget& window);
