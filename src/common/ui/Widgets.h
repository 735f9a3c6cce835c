#pragma once
// Shared widgets the windows place in their layouts: hover labels, clickable
// frequency displays, focus-reporting fields, clickable images and boxes, the
// window background, and the entry formatters for call signs, hexadecimal
// and modes.
#include "common/ui/NamedColors.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QValidator>

#include <functional>
#include <optional>

class QMouseEvent;

class QDialog;
class QMessageBox;

namespace tvk::common {

// A field's text colour; none goes back to the application's colours.
void setTextColour(QWidget *w, const std::optional<QColor> &colour);

class ClickImageView;
class ClickableTextField;
class MyClickableBox;
class MyTextField;

class ClickImageViewDelegate {
public:
    virtual ~ClickImageViewDelegate() = default;
    virtual void clickImageViewMouseDown(ClickImageView *view, QMouseEvent *event) = 0;
    virtual void clickImageViewRightMouseDown(ClickImageView *view, QMouseEvent *event) = 0;
};

class MyBoxClickedDelegate {
public:
    virtual ~MyBoxClickedDelegate() = default;
    virtual void boxClicked(MyClickableBox *box) = 0;
    // Optional: a delegate that wants movements or drops says so.
    virtual bool answersMouseMoved() const { return false; }
    virtual void mouseMovedToPoint(const QPointF &point, MyClickableBox *box) {}
    virtual void mouseIn(MyClickableBox *box) {}
    virtual void mouseOut(MyClickableBox *box) {}
    virtual bool answersDataDropped() const { return false; }
    virtual void dataDropped(const QByteArray &contents, const QString &mime, const QString &name) {}
};

// The name is spelled as the adopters expect it.
class ClickableTextFiedDelegate {
public:
    virtual ~ClickableTextFiedDelegate() = default;
    virtual void addValueClicked(double step, ClickableTextField *field) = 0;
};

class MyTextFieldDelegate {
public:
    virtual ~MyTextFieldDelegate() = default;
    virtual void becameFirstRespomder(MyTextField *field) {}
};

// A label that shows a menu cursor while it has a choice menu.
class MyStatic : public QLabel {
    Q_OBJECT
public:
    explicit MyStatic(QWidget *parent = nullptr);
    bool changeInhibit = false;

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
};

// A frequency display in kHz (three decimals, grouped, right-aligned); a
// click on a digit asks the delegate to step the frequency by that digit.
class ClickableTextField : public MyStatic {
    Q_OBJECT
public:
    explicit ClickableTextField(QWidget *parent = nullptr);
    void setClickDelegate(ClickableTextFiedDelegate *d) { m_delegate = d; }
    double numericValue() const;
    // The step a click at this point sends (empty when nothing happens).
    std::optional<double> stepAt(const QPointF &point) const;
    int highlightedIndex() const { return m_highlight; }
    void setText(const QString &text);
    QString plainText() const { return m_plain; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    int positionAt(const QPointF &point) const;
    void showHighlight(int index);
    ClickableTextFiedDelegate *m_delegate = nullptr;
    QString m_plain;
    int m_highlight = -1;
};

// An entry field that tells its delegate when it takes the focus.
class MyTextField : public QLineEdit {
    Q_OBJECT
public:
    explicit MyTextField(QWidget *parent = nullptr);
    void setResponderDelegate(MyTextFieldDelegate *d) { m_delegate = d; }

protected:
    void focusInEvent(QFocusEvent *event) override;

private:
    MyTextFieldDelegate *m_delegate = nullptr;
};

class ClickImageView : public QLabel {
    Q_OBJECT
public:
    explicit ClickImageView(QWidget *parent = nullptr);
    void setDelegate(ClickImageViewDelegate *d) { m_delegate = d; }

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    ClickImageViewDelegate *m_delegate = nullptr;
};

// A rounded box in the program's box colours.
class MyBox : public QFrame {
    Q_OBJECT
public:
    explicit MyBox(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A box that reports clicks, hovering, movements (at most one every 50 ms)
// and dropped files to its delegate.
class MyClickableBox : public MyBox {
    Q_OBJECT
public:
    explicit MyClickableBox(QWidget *parent = nullptr);
    void setDelegate(MyBoxClickedDelegate *d) { m_delegate = d; }
    bool doNotSendEvent() const { return m_doNotSendEvent; }
    // Hands a dropped file to the delegate; false when it cannot be read or
    // the delegate does not take drops.
    bool dropFile(const QUrl &url);

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    MyBoxClickedDelegate *m_delegate = nullptr;
    QTimer m_timer;
    bool m_doNotSendEvent = false;
};

// A view filled with the window background colour.
class BgView : public QWidget {
    Q_OBJECT
public:
    explicit BgView(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A pop-up panel that follows the program's light or dark look.
class MyPopoverViewController : public QFrame {
    Q_OBJECT
public:
    explicit MyPopoverViewController(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
};

// Entry rules as validators. Each keeps the field's text before a change,
// since the rules judge only what was added.
class FormatterValidator : public QValidator {
    Q_OBJECT
public:
    enum class Kind { Callsign, Hex, Mode, Iota, Lotw, Locator };
    FormatterValidator(Kind kind, QLineEdit *field);
    State validate(QString &input, int &pos) const override;
    // Beeps of refused mode letters (tests count them).
    mutable int beeps = 0;
    // Mode fields: every mode and submode of the mode list, for the letters
    // that begin none of the modes the combo box offers.
    void setListedModes(const QStringList &modes) { m_listedModes = modes; }

signals:
    // The letters typed spell the whole mode; sent once the change is settled.
    void modeComplete();

private:
    Kind m_kind;
    QPointer<QLineEdit> m_field;
    QString m_before;
    int m_selectionStartBefore = 0;
    QStringList m_listedModes;
};

// Installs the formatter on a field.
FormatterValidator *setFormatter(QLineEdit *field, FormatterValidator::Kind kind);

// A field that completed a word from its first letters has handed the focus
// on: the letters typed on to spell that word are the word's, and are dropped
// in the field that took the focus. Keys with no text (Shift, Caps Lock) and
// input-method commits are judged as typing is; the wait ends only when the
// field's text changes, it loses the focus or it is clicked.
class RestOfWordFilter : public QObject {
    Q_OBJECT
public:
    explicit RestOfWordFilter(QLineEdit *field);
    // The letters still to come of the completed word (case does not count).
    void expect(const QString &rest);
    QString rest() const { return m_rest; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool takes(const QString &typed);
    QPointer<QLineEdit> m_field;
    QString m_rest;
};

// The desktop's way to close a window by keyboard, for the whole program
// (installed on the application once): Ctrl+W closes the active window,
// Escape closes it when the window has no use of its own for the key (a
// contest window's Escape stops sending). Windows marked `keepOpen` (the
// logging and contest windows) never close this way; in any other window
// Ctrl+W is taken before the shortcuts of the window that owns it.
class CloseByKeyboardFilter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    static void keepOpen(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_delivering = false;
};

// Raises the window and makes it the active one. A question already open
// over the program (no logbook at a first start, a station name in use)
// keeps the keys: it is raised over the window and stays the active one,
// since without a window manager nothing else keeps it in front, and keys
// typed into it must not move to a window it blocks.
void bringToFront(QWidget *w);

// Alerts come one at a time: `show` runs now when no modal window is open,
// else once the open ones have closed (never when `context` is gone by then).
void whenNoModalWindow(QObject *context, std::function<void()> show);

// Opens the alert on `front`, the window the operator sees (`home` when
// `front` is missing or hidden). Should `front` hide while the alert is up
// (a contest window closing), the alert moves to `home` and opens again once
// `home` shows: a modal alert is never left up on a window nobody sees,
// blocking the menus.
void openAlertOnFrontWindow(QDialog *box, QWidget *front, QWidget *home);
// An alert's text and informative text shown as plain text, whatever they
// hold (call after both are set).
void makeAlertTextsPlain(QMessageBox &box);

// For the whole program (installed on the application once): every label
// and alert shows its text as plain text unless it asked for rich text
// itself (`setTextFormat(Qt::RichText)`), so a server's page, a peer's name
// or a file's line never renders as markup, wherever it is shown. An
// alert's texts are also cut to a readable length: a window that holds a
// server's whole answer is taller and wider than the screen. Tool tips,
// which Qt reads as markup when they look like it, show such a text
// literally: a QSO note or a spot's comment holding an image tag would
// otherwise have the tip read the named file, however large.
class PlainTextFilter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    static constexpr qsizetype kAlertChars = 1500;
    static constexpr qsizetype kAlertLines = 30;
    static constexpr qsizetype kDetailChars = 100000;
    // `text` cut to `maxLines` lines and `maxChars` characters, with an
    // ellipsis where it was cut.
    static QString readable(const QString &text, qsizetype maxChars, qsizetype maxLines);
    // A tool tip that shows `text` literally (itself when Qt would not read it as markup).
    static QString literalToolTip(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace tvk::common
