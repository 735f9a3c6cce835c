/*
 * Supplies the custom widgets and event filters that the program's windows share. Labels and boxes
 * turn mouse, hover and drop events into calls on a delegate, which is tested for null before use.
 * Validators judge what is typed into a field by comparing it with the last settled text. The
 * event filters close windows by keyboard, swallow letters already completed, and show texts
 * literally instead of as markup. The alert helpers wait for windows to hide or show and then act
 * through zero-delay timers, so that one change of windows is finished before the next begins.
 */
#include "common/ui/Widgets.h"

#include "common/Formatters.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>
#include <QComboBox>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QMessageBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMimeDatabase>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QPainter>
#include <QPainterPath>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace tvk::common {


// A field's text colour; none goes back to the application's colours.
void setTextColour(QWidget *w, const std::optional<QColor> &c)
{
    // Labels draw with WindowText and line edits with Text, so both roles are set and one function
    // serves either kind of widget.
    QPalette p = w->palette();
    if (c) {
        p.setColor(QPalette::WindowText, *c);
        p.setColor(QPalette::Text, *c);
        w->setPalette(p);
        return;
    }
    // The text colours are no longer the field's own, so that it follows a
    // later change of the appearance; whatever else was set on it stays.
    QPalette back;
    // Only brushes set explicitly are copied. A role left unset in the new palette is resolved
    // from the application again, which is what lets the text colours follow it.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        for (int r = 0; r < QPalette::NColorRoles; ++r) {
            const auto role = QPalette::ColorRole(r);
            if (role != QPalette::WindowText && role != QPalette::Text && p.isBrushSet(group, role))
                back.setBrush(group, role, p.brush(group, role));
        }
    w->setPalette(back);
}

// ---------------------------------------------------------------- MyStatic

MyStatic::MyStatic(QWidget *parent) : QLabel(parent)
{
    // Without tracking, Qt sends move events only while a button is held, and the hover highlight
    // of the derived field would not appear.
    setMouseTracking(true);
}

void MyStatic::enterEvent(QEnterEvent *event)
{
    if (isEnabled() && !changeInhibit && !text().isEmpty())
        setCursor(Qt::PointingHandCursor);
    QLabel::enterEvent(event);
}

void MyStatic::leaveEvent(QEvent *event)
{
    setCursor(Qt::ArrowCursor);
    QLabel::leaveEvent(event);
}

// ------------------------------------------------------ ClickableTextField

ClickableTextField::ClickableTextField(QWidget *parent) : MyStatic(parent)
{
    // Digit positions are counted from the right edge of the widget, so the text must be
    // right-aligned for a click to match the digit under it.
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The highlight is an HTML span, so the format is fixed to rich text and whatever is shown has
    // to be escaped first.
    setTextFormat(Qt::RichText);
}

void ClickableTextField::setText(const QString &text)
{
    // The label itself holds escaped HTML, so values and digit indexes are taken from this
    // unescaped copy. Change the text through this method, or the two drift apart.
    m_plain = text;
    m_highlight = -1;
    QLabel::setText(text.toHtmlEscaped());
}

double ClickableTextField::numericValue() const
{
    QString digits;
    for (QChar c : m_plain)
        if (c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char(','))
            digits.append(c);
    // Grouped kHz with three decimals: the last separator is the decimal one.
    const int last = std::max(digits.lastIndexOf(QLatin1Char('.')), digits.lastIndexOf(QLatin1Char(',')));
    // For "14,025.500" the last separator is the point at index 6: the comma is dropped and
    // "14025.500" gives 14025.5. The decimals must be present, since "14,025" would read as
    // 14.025. A text without digits gives 0.
    QString plain;
    for (int i = 0; i < digits.size(); ++i) {
        if (digits[i].isDigit())
            plain.append(digits[i]);
        else if (i == last)
            plain.append(QLatin1Char('.'));
    }
    return plain.toDouble();
}

int ClickableTextField::positionAt(const QPointF &point) const
{
    const QFontMetricsF fm(font());
    const DigitMetrics m = digitMetricsFor(fm.height(), fm.horizontalAdvance(QLatin1Char('1')),
                                           fm.horizontalAdvance(QLatin1Char(',')));
    // The distance is measured from the right edge: in a field 200 wide, a pointer at x = 170 is
    // 30 away.
    return digitPosition(width() - point.x(), m);
}

std::optional<double> ClickableTextField::stepAt(const QPointF &point) const
{
    const QFontMetricsF fm(font());
    const DigitMetrics m = digitMetricsFor(fm.height(), fm.horizontalAdvance(QLatin1Char('1')),
                                           fm.horizontalAdvance(QLatin1Char(',')));
    // The metrics are built as in positionAt(), so that the digit highlighted and the digit
    // clicked agree. An empty result means that the click changes nothing.
    return clickStep(isEnabled(), numericValue(), width(), height(), point.x(), point.y(), m);
}

void ClickableTextField::mousePressEvent(QMouseEvent *event)
{
    // Clicks stay here; the base label never sees them.
    const auto step = stepAt(event->position());
    if (step && m_delegate)
        m_delegate->addValueClicked(*step, this);
    // Accepted even when no step came of it, so that the click does not travel on to the parent
    // widget.
    event->accept();
}

void ClickableTextField::mouseMoveEvent(QMouseEvent *event)
{
    // Values below 1 get no highlight, and neither does a disabled field.
    if (!isEnabled() || numericValue() < 1.0)
        return;
    setCursor(Qt::SizeVerCursor);
    showHighlight(hoverHighlightIndex(positionAt(event->position()), static_cast<int>(m_plain.size())));
}

void ClickableTextField::leaveEvent(QEvent *event)
{
    setCursor(Qt::ArrowCursor);
    showHighlight(-1);
    QLabel::leaveEvent(event);
}

void ClickableTextField::showHighlight(int index)
{
    m_highlight = index;
    if (index < 0) {
        QLabel::setText(m_plain.toHtmlEscaped());
        return;
    }
    // The text is cut before it is escaped, because escaping can lengthen it and shift the index.
    // With "14,025.500" and index 1 the pieces are "1", a red "4" and ",025.500". The base class's
    // setText() is called so that m_plain and m_highlight stay as they are.
    QLabel::setText(m_plain.left(index).toHtmlEscaped() + QStringLiteral("<span style=\"color:red\">") +
                    m_plain.mid(index, 1).toHtmlEscaped() + QStringLiteral("</span>") +
                    m_plain.mid(index + 1).toHtmlEscaped());
}

// ------------------------------------------------------------- MyTextField

MyTextField::MyTextField(QWidget *parent) : QLineEdit(parent) {}

void MyTextField::focusInEvent(QFocusEvent *event)
{
    // The base class goes first, so the field has already dealt with its focus when the delegate
    // is told.
    QLineEdit::focusInEvent(event);
    if (m_delegate)
        m_delegate->becameFirstRespomder(this);
}

// ---------------------------------------------------------- ClickImageView

ClickImageView::ClickImageView(QWidget *parent) : QLabel(parent) {}

void ClickImageView::mousePressEvent(QMouseEvent *event)
{
    // Left and right presses are reported; other buttons are swallowed by the accept() below
    // without a call.
    if (m_delegate) {
        if (event->button() == Qt::RightButton)
            m_delegate->clickImageViewRightMouseDown(this, event);
        else if (event->button() == Qt::LeftButton)
            m_delegate->clickImageViewMouseDown(this, event);
    }
    event->accept();
}

// ------------------------------------------------------------------- MyBox

MyBox::MyBox(QWidget *parent) : QFrame(parent) {}

void MyBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // A pen one unit wide is centred on its path, so the half-unit inset keeps the border inside
    // the widget: at a width of 100 the path runs from 0.5 to 99.5 and the stroke from 0 to 100.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4.0, 4.0);
    // The colours are looked up at each paint, so a change of light or dark shows at the next
    // repaint.
    p.fillPath(path, namedColor(QStringLiteral("BoxFill")));
    p.setPen(QPen(namedColor(QStringLiteral("BoxBorder")), 1.0));
    p.drawPath(path);
}

// ---------------------------------------------------------- MyClickableBox

MyClickableBox::MyClickableBox(QWidget *parent) : MyBox(parent)
{
    setMouseTracking(true);
    setAcceptDrops(true);
    m_timer.setSingleShot(true);
    // Limits how often moves are reported. After one is sent, m_doNotSendEvent blocks the rest
    // until the timer clears it: with moves at 0, 20 and 60 ms, the first and the last are sent. A
    // blocked move is dropped, not sent later.
    m_timer.setInterval(50);
    connect(&m_timer, &QTimer::timeout, this, [this] { m_doNotSendEvent = false; });
}

void MyClickableBox::enterEvent(QEnterEvent *event)
{
    setCursor(Qt::PointingHandCursor);
    if (m_delegate)
        m_delegate->mouseIn(this);
    MyBox::enterEvent(event);
}

void MyClickableBox::leaveEvent(QEvent *event)
{
    setCursor(Qt::ArrowCursor);
    if (m_delegate)
        m_delegate->mouseOut(this);
    MyBox::leaveEvent(event);
}

void MyClickableBox::mousePressEvent(QMouseEvent *event)
{
    if (m_delegate)
        m_delegate->boxClicked(this);
    event->accept();
}

void MyClickableBox::mouseMoveEvent(QMouseEvent *event)
{
    // The delegate must ask for moves through answersMouseMoved(); otherwise the timer is not
    // started at all.
    if (!m_delegate || !m_delegate->answersMouseMoved() || m_doNotSendEvent)
        return;
    m_delegate->mouseMovedToPoint(event->position(), this);
    m_timer.start();
    m_doNotSendEvent = true;
}

namespace {
// A picture dragged without a file of its own (from a browser or an image
// viewer): the format kept, PNG, TIFF and PDF first, then any other image.
QString droppedPictureFormat(const QMimeData *data)
{
    // The order of the list is the order of preference when the source offers the picture in
    // several formats. An empty result means that there is no picture.
    for (const char *format : {"image/png", "image/tiff", "application/pdf"})
        if (data->hasFormat(QLatin1String(format)))
            return QLatin1String(format);
    const QStringList formats = data->formats();
    for (const QString &format : formats)
        if (format.startsWith(QLatin1String("image/")))
            return format;
    return QString();
}
} // namespace

void MyClickableBox::dragEnterEvent(QDragEnterEvent *event)
{
    // Any address is let in here; whether it names a readable local file is found out at the drop.
    if (event->mimeData()->hasUrls() || !droppedPictureFormat(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

// Reads the whole file into memory and hands it to the delegate. False means that nothing was
// delivered, and dropEvent() then tries the picture data carried by the drag itself.
bool MyClickableBox::dropFile(const QUrl &url)
{
    if (!url.isValid() || !url.isLocalFile())
        return false;
    const QString path = url.toLocalFile();
    QString name = QFileInfo(path).fileName();
    // A path that ends in a slash has no file name.
    if (name.isEmpty())
        name = QStringLiteral("NoName");
    QString mime;
    if (!QFileInfo(path).suffix().isEmpty()) {
        // Judged by the extension alone, without reading the file. An unknown extension yields the
        // default type, and the delegate then gets an empty type instead of a meaningless one.
        const QMimeType type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension);
        if (type.isValid() && !type.isDefault())
            mime = type.name();
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray contents = f.readAll();
    // The error is checked after reading, since readAll() returns whatever it got before a failure
    // and a truncated file must not be delivered.
    if (f.error() != QFileDevice::NoError || !m_delegate || !m_delegate->answersDataDropped())
        return false;
    m_delegate->dataDropped(contents, mime, name);
    return true;
}

void MyClickableBox::dropEvent(QDropEvent *event)
{
    const QMimeData *data = event->mimeData();
    const QList<QUrl> urls = data->urls();
    // Of several files dropped together, the first is taken.
    bool taken = !urls.isEmpty() && dropFile(urls.first());
    // A browser names the picture's web address; the bytes come along.
    if (!taken && m_delegate && m_delegate->answersDataDropped()) {
        const QString format = droppedPictureFormat(data);
        const QByteArray contents = format.isEmpty() ? QByteArray() : data->data(format);
        if (!contents.isEmpty()) {
            m_delegate->dataDropped(contents, format, QStringLiteral("NoName"));
            taken = true;
        }
    }
    if (taken)
        event->acceptProposedAction();
    else
        event->ignore();
}

// ------------------------------------------------------------------ BgView

BgView::BgView(QWidget *parent) : QWidget(parent) {}

void BgView::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    p.fillRect(event->rect(), namedColor(QStringLiteral("WinBackground")));
}

MyPopoverViewController::MyPopoverViewController(QWidget *parent) : QFrame(parent, Qt::Popup)
{
    setFrameShape(QFrame::StyledPanel);
}

void MyPopoverViewController::showEvent(QShowEvent *event)
{
    // Set again at each show, so that a popover kept across a change of appearance opens in the
    // current colours.
    setPalette(QApplication::palette());
    QFrame::showEvent(event);
}

// ------------------------------------------------------ FormatterValidator

FormatterValidator::FormatterValidator(Kind kind, QLineEdit *field) : QValidator(field), m_kind(kind), m_field(field)
{
    m_before = field->text();
    m_selectionStartBefore = field->cursorPosition();
    // The state before a change: signals arrive after a change is settled.
    const auto remember = [this] {
        if (!m_field)
            return;
        m_before = m_field->text();
        // Typing over a selection changes the text from the selection's start, wherever the cursor
        // stands.
        m_selectionStartBefore = m_field->hasSelectedText() ? m_field->selectionStart() : m_field->cursorPosition();
    };
    connect(field, &QLineEdit::textChanged, this, remember);
    connect(field, &QLineEdit::cursorPositionChanged, this, remember);
    connect(field, &QLineEdit::selectionChanged, this, remember);
}

QValidator::State FormatterValidator::validate(QString &input, int &pos) const
{
    PartialResult r;
    switch (m_kind) {
    case Kind::Callsign:
    case Kind::Hex:
        r = m_kind == Kind::Callsign ? FormatterCallsign::isPartialStringValid(input, m_before)
                                     : FormatterHex::isPartialStringValid(input, m_before);
        // The upper-case text keeps the insertion point where the letters were
        // typed: put at the end, a call typed from its front came out jumbled.
        if (r.replacement)
            r.cursor = std::clamp(pos + int(r.replacement->size() - input.size()), 0, int(r.replacement->size()));
        break;
    case Kind::Lotw: r = FormatterLotw::isPartialStringValid(input); break;
    case Kind::Locator:
        r = FormatterLocator::isPartialStringValid(input);
        if (r.replacement)  // upper case where it was typed; dropped blanks move it back
            r.cursor = std::clamp(pos - int(input.size() - r.replacement->size()), 0, int(r.replacement->size()));
        break;
    case Kind::Iota: {
        // True for a deletion at the end, as from "EU-" to "EU". Removing the "U" instead leaves
        // "E-", which is not the start of the old text, so it does not count.
        const bool deletedLast = input.size() + 1 == m_before.size() && m_before.startsWith(input);
        r = FormatterIota::isPartialStringValid(input, deletedLast);
        break;
    }
    case Kind::Mode: {
        if (input == m_before)  // the field settling a replacement it already took
            return Acceptable;
        // Typing changes one range by at most one character; a whole new
        // text (a radio reporting its mode, a paste) is taken as it is.
        qsizetype prefix = 0;
        while (prefix < input.size() && prefix < m_before.size() && input[prefix] == m_before[prefix])
            ++prefix;
        qsizetype suffix = 0;
        // The suffix may not reach into the prefix, or repeated letters would be counted twice:
        // from "AA" to "AAA" the prefix is 2, the suffix is held at 0, and one character is new.
        while (suffix < input.size() - prefix && suffix < m_before.size() - prefix &&
               input[input.size() - 1 - suffix] == m_before[m_before.size() - 1 - suffix])
            ++suffix;
        if (input.size() - prefix - suffix > 1)
            return Acceptable;
        // The modes offered are the items of the combo box the field belongs to.
        QStringList known;
        // An editable combo box is the parent of its line edit. For a field elsewhere the list
        // stays empty.
        if (const auto *combo = m_field ? qobject_cast<const QComboBox *>(m_field->parentWidget()) : nullptr)
            for (int i = 0; i < combo->count(); ++i)
                known.append(combo->itemText(i));
        r = FormatterMode::isPartialStringValid(input, m_before, m_selectionStartBefore, known, m_listedModes);
        // Queued, because the line edit takes the text only after validate() returns. The cast is
        // needed since validate() is const and the signal is not.
        if (r.complete)
            QMetaObject::invokeMethod(const_cast<FormatterValidator *>(this), &FormatterValidator::modeComplete,
                                      Qt::QueuedConnection);
        break;
    }
    }
    // The order matters: plain acceptance wins over a replacement, and what has neither is
    // refused, with a beep if the rule asks for one. On Invalid the line edit keeps its old text.
    if (r.accept)
        return Acceptable;
    if (r.replacement) {
        input = *r.replacement;
        // A negative cursor means that the rule named no place, so the cursor goes to the end.
        pos = r.cursor < 0 ? static_cast<int>(input.size()) : r.cursor;
        return Acceptable;
    }
    if (r.beep) {
        ++beeps;
        QApplication::beep();
    }
    return Invalid;
}

FormatterValidator *setFormatter(QLineEdit *field, FormatterValidator::Kind kind)
{
    auto *v = new FormatterValidator(kind, field);
    field->setValidator(v);
    return v;
}

RestOfWordFilter::RestOfWordFilter(QLineEdit *field) : QObject(field), m_field(field)
{
    field->installEventFilter(this);
    // Any change of the text ends the expectation. A caller that completes a word must therefore
    // set the text first and call expect() afterwards.
    connect(field, &QLineEdit::textChanged, this, [this] { m_rest.clear(); });
}

void RestOfWordFilter::expect(const QString &rest)
{
    m_rest = rest.toUpper();
}

// Swallows typed letters that the field already shows. With "SB" expected, "s" is taken and "B"
// remains; an "x" is not taken and goes on to the field.
bool RestOfWordFilter::takes(const QString &typed)
{
    const QString upper = typed.toUpper();
    // Arrow and modifier keys carry no text. The test for empty is needed because every string
    // starts with the empty one, and such keys would be swallowed.
    if (upper.isEmpty() || !m_rest.startsWith(upper))
        return false;
    m_rest.remove(0, upper.size());
    return true;
}

bool RestOfWordFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_field || m_rest.isEmpty())
        return false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Shortcuts are not typing.
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        return takes(key->text());
    }
    case QEvent::InputMethod: {
        auto *im = static_cast<QInputMethodEvent *>(event);
        // Text still being composed, or a commit that replaces existing text, is left to the
        // field.
        if (im->preeditString().isEmpty() && im->replacementLength() == 0 && takes(im->commitString()))
            return true;
        return false;
    }
    case QEvent::FocusOut:
    case QEvent::MouseButtonPress:
    // A click or the loss of focus means that the user has left the word, so letters typed later
    // are new input.
    case QEvent::MouseButtonDblClick: m_rest.clear(); break;
    default: break;
    }
    return false;
}

namespace {
const char *const kKeepOpen = "tvkKeepOpenOnKeyboardClose";
} // namespace

void CloseByKeyboardFilter::keepOpen(QWidget *window)
{
    window->setProperty(kKeepOpen, true);
}

bool CloseByKeyboardFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride && watched->isWidgetType()) {
        // A tool window shares its owner's shortcuts: Ctrl+W there would run
        // the owner's "Close Window" and close the contest window instead.
        // The key is taken as a key, for the window that has the focus.
        auto *key = static_cast<QKeyEvent *>(event);
        QWidget *window = static_cast<QWidget *>(watched)->window();
        // Accepting the override makes Qt deliver an ordinary KeyPress, which comes back to this
        // filter and is handled below. The keypad flag is masked out so that it does not spoil the
        // comparison.
        if (key->key() == Qt::Key_W && (key->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier
            && window->isWindow() && window->windowType() != Qt::Popup && !window->property(kKeepOpen).toBool())
            key->accept();
        return false;
    }
    // The Escape sent to the window further down can pass through this filter again; m_delivering
    // lets it through then, instead of starting an endless recursion.
    if (event->type() != QEvent::KeyPress || m_delivering || !watched->isWidgetType())
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    const bool ctrlW = key->key() == Qt::Key_W && mods == Qt::ControlModifier;
    const bool escape = key->key() == Qt::Key_Escape && mods == Qt::NoModifier;
    if (!ctrlW && !escape)
        return false;
    // Ctrl+W is the window's whatever has the focus (a closed list would
    // take it for a letter to look for); Escape only when no widget inside
    // took it, so it reaches the window itself.
    auto *target = static_cast<QWidget *>(watched);
    // For Escape the watched widget itself must be the window. At an inner widget the check below
    // returns false, the widget gets the key, and Qt passes it up to the window if nobody takes
    // it.
    QWidget *window = ctrlW ? target->window() : target;
    if (!window->isWindow() || window->windowType() == Qt::Popup || window->property(kKeepOpen).toBool())
        return false;
    if (escape) {
        // The window answers first; what it leaves alone closes it.
        m_delivering = true;
        // Marked as accepted before sending; QWidget's default handler ignores keys it does not
        // use, so the flag afterwards tells whether the window had its own answer.
        key->accept();
        QCoreApplication::sendEvent(window, key);
        m_delivering = false;
    }
    if (ctrlW || !key->isAccepted()) {
        // As the window manager's close button closes it: windows that keep
        // their state on a close by the user see one.
        if (QWindow *handle = window->windowHandle())
            handle->close();
        else
            window->close();
        key->accept();
    }
    // The key counts as used even when the window was not closed, because the window has already
    // received the Escape and must not get it twice.
    return true;
}

namespace {
// Tells once that a modal window was hidden or went away.
class ModalWindowWatch : public QObject {
public:
    ModalWindowWatch(QWidget *modal, std::function<void()> closed) : QObject(modal), m_closed(std::move(closed))
    {
        modal->installEventFilter(this);
    }
    // Being a child of the modal window, the watch dies with it, which covers a window deleted
    // without being hidden first.
    ~ModalWindowWatch() override { fire(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Hide)
            fire();
        return QObject::eventFilter(watched, event);
    }

private:
    void fire()
    {
        // The callback is taken out before it is called, so a hide followed by the destruction
        // runs it once.
        if (auto closed = std::exchange(m_closed, nullptr))
            closed();
    }
    std::function<void()> m_closed;
};
// Lives on the alert: moves it from a window that hides to the home window.
class AlertOnFrontWindow : public QObject {
public:
    AlertOnFrontWindow(QDialog *box, QWidget *front, QWidget *home)
        : QObject(box), m_box(box), m_front(front), m_home(home)
    {
        if (m_front && m_front != m_home)
            m_front->installEventFilter(this);
        if (m_home)
            m_home->installEventFilter(this);
    }

    void place(QWidget *on)
    {
        // The flags are passed along because setParent() with a parent alone resets them, and the
        // alert would become a plain child inside the window.
        if (on && m_box->parentWidget() != on)
            m_box->setParent(on, m_box->windowFlags());
        // On a hidden window the alert waits, and the Show event of the home window opens it.
        // Without any window it opens as it is.
        m_waiting = on && !on->isVisible();
        if (!m_waiting)
            m_box->open();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A minimized window (a spontaneous hide) keeps its alert.
        if (event->type() == QEvent::Hide && !event->spontaneous() && watched == m_front && m_front != m_home &&
            !m_moved &&
            m_box->parentWidget() == m_front) {
            // Taken off the closing window at once, so it does not go with it.
            m_moved = true;
            m_box->hide();
            m_box->setParent(m_home, m_box->windowFlags());
            m_waiting = true;
            // Delayed until the hide is finished. The alert is the timer's context and this object
            // is its child, so if the alert is deleted the call is dropped.
            QTimer::singleShot(0, m_box, [this] { openWhenHomeShows(); });
        } else if (event->type() == QEvent::Show && watched == m_home && m_waiting) {
            QTimer::singleShot(0, m_box, [this] { openWhenHomeShows(); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void openWhenHomeShows()
    {
        // Both the hide and a later show may queue this call; the first one that finds the home
        // window visible clears m_waiting, and the other does nothing.
        if (m_waiting && m_home && m_home->isVisible()) {
            m_waiting = false;
            m_box->open();
        }
    }

    QDialog *m_box;
    QPointer<QWidget> m_front, m_home;
    bool m_moved = false, m_waiting = false;
};

} // namespace

void openAlertOnFrontWindow(QDialog *box, QWidget *front, QWidget *home)
{
    if (!box)
        return;
    if (!front || !front->isVisible())
        front = home;
    // The alert owns the mover, so nothing has to delete it.
    auto *mover = new AlertOnFrontWindow(box, front, home);
    mover->place(front);
}

void bringToFront(QWidget *w)
{
    w->raise();
    QWidget *alert = QApplication::activeModalWidget();
    // A modal window blocks input to the others, so it is raised above w and gets the activation
    // in its place.
    if (alert && alert != w && alert->isVisible()) {
        alert->raise();
        if (!alert->isActiveWindow())
            alert->activateWindow();
        return;
    }
    w->activateWindow();
}

void whenNoModalWindow(QObject *context, std::function<void()> show)
{
    QWidget *open = QApplication::activeModalWidget();
    // Without a modal window, show runs before this function returns; otherwise it runs later,
    // from the event loop. Callers must cope with both.
    if (!open) {
        show();
        return;
    }
    const QPointer<QObject> guard(context);
    new ModalWindowWatch(open, [guard, show = std::move(show)]() mutable {
        // Looked at again once the closing has settled: another alert may be open below.
        QTimer::singleShot(0, guard, [guard, show = std::move(show)]() mutable {
            // With two alerts stacked, closing the upper one leads back here, finds the lower one
            // and waits for that in turn. If the context has gone, show is never run.
            if (guard)
                whenNoModalWindow(guard, std::move(show));
        });
    });
}


QString PlainTextFilter::readable(const QString &text, qsizetype maxChars, qsizetype maxLines)
{
    qsizetype end = text.size();
    bool cut = false;
    qsizetype lines = 1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Counting starts at one line, so the cut falls on the break that would begin a line too
        // many: "a\nb\nc" with two lines allowed is cut at index 3 and gives "a\nb" and an
        // ellipsis.
        if (text.at(i) == QLatin1Char('\n') && ++lines > maxLines) {
            end = i;
            cut = true;
            break;
        }
    }
    if (end > maxChars) {
        // One place is kept for the ellipsis: a limit of 10 leaves nine characters and the mark.
        // If the cut would split a surrogate pair, its first half is dropped too.
        end = std::max<qsizetype>(maxChars - 1, 0);
        if (end > 0 && text.at(end - 1).isHighSurrogate())
            --end;
        cut = true;
    }
    if (!cut)
        return text;
    return text.left(end) + QChar(0x2026);
}

QString PlainTextFilter::literalToolTip(const QString &text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    // Shortened before escaping, so that the cut cannot fall inside an entity such as "&lt;". The
    // wrapper is markup on purpose: it makes Qt show the escaped tags literally, and pre-wrap
    // keeps line breaks and spaces.
    return QStringLiteral("<p style=\"white-space:pre-wrap\">") + readable(text, kAlertChars, kAlertLines).toHtmlEscaped()
           + QStringLiteral("</p>");
}

bool PlainTextFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ToolTip && watched->isWidgetType()) {
        // The tip a widget or a view's cell would show, shown here when it looks like markup.
        auto *widget = static_cast<QWidget *>(watched);
        const auto *help = static_cast<QHelpEvent *>(event);
        QString tip;
        QRect area;
        auto *view = qobject_cast<QAbstractItemView *>(widget->parentWidget());
        // In item views the event goes to the viewport, whose parent is the view, and the tip
        // belongs to the cell under the pointer. An invalid index gives an empty tip.
        if (view && view->viewport() == widget) {
            const QModelIndex index = view->indexAt(help->pos());
            tip = index.data(Qt::ToolTipRole).toString();
            area = view->visualRect(index);
        } else if (!qobject_cast<QAbstractItemView *>(widget)) {
            tip = widget->toolTip();
        }
        // Plain and empty tips go on to Qt's usual handling.
        if (!Qt::mightBeRichText(tip))
            return false;
        QToolTip::showText(help->globalPos(), literalToolTip(tip), widget, area);
        return true;
    }
    if (event->type() == QEvent::Polish) {
        // Tool tips keep their own way: they are ours, shown on hover.
        if (auto *label = qobject_cast<QLabel *>(watched);
            label && label->textFormat() == Qt::AutoText && !label->inherits("QTipLabel"))
            label->setTextFormat(Qt::PlainText);
    } else if (event->type() == QEvent::Show) {
        // Before the box sizes itself for the texts.
        if (auto *box = qobject_cast<QMessageBox *>(watched)) {
            if (auto *informative = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"));
                informative && informative->textFormat() == Qt::AutoText)
                informative->setTextFormat(Qt::PlainText);
            if (box->textFormat() != Qt::RichText) {
                box->setTextFormat(Qt::PlainText);
                const QString text = readable(box->text(), kAlertChars, kAlertLines);
                // Texts within the limits keep their length and are not set again.
                if (text.size() != box->text().size())
                    box->setText(text);
            }
            const QString informative = readable(box->informativeText(), kAlertChars, kAlertLines);
            if (informative.size() != box->informativeText().size())
                box->setInformativeText(informative);
            // The character limit serves as the line limit too, so in practice the length alone
            // decides.
            const QString detail = readable(box->detailedText(), kDetailChars, kDetailChars);
            if (detail.size() != box->detailedText().size())
                box->setDetailedText(detail);
        }
    }
    return false;
}

void makeAlertTextsPlain(QMessageBox &box)
{
    box.setTextFormat(Qt::PlainText);
    // Qt creates this label when an informative text is first set, so call this function after the
    // box has its texts.
    if (auto *informative = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel")))
        informative->setTextFormat(Qt::PlainText);
}

} // namespace tvk::common
