/*
 * Builds small widgets whose constructors place them and set their look, leaving only painting,
 * stepping and text handling for later. Shape and Picture draw themselves from stored colours or a
 * stored image. UpDown holds the number itself and writes it to its edit, with arrow buttons and
 * filtered key presses both going through step. Memo converts between a list of lines and the text
 * document.
 */
#include "platform/gui/controls.h"


#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QTextBlock>
#include <QVBoxLayout>

namespace platform {

Button::Button(const QString& text, QWidget* parent, QRect geometry) : QPushButton(text, parent)
{
    setGeometry(geometry);
    // Enter presses the focused button, as on the desktop this program came from.
    setAutoDefault(true);
}

Label::Label(const QString& text, QWidget* parent, QPoint position) : QLabel(parent)
{
    move(position);
    setText(text);
}

// Hides QLabel::setText, which is not virtual: a call through a QLabel pointer changes the text
// without resizing the label.
void Label::setText(const QString& text)
{
    QLabel::setText(text);
    adjustSize();
}

Shape::Shape(QWidget* parent, QRect geometry, QColor fillColour, QColor outlineColour)
    : QWidget(parent), fill(fillColour), outline(outlineColour)
{
    setGeometry(geometry);
}

void Shape::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The outline colour fills the whole box first; the fill then covers all but a one-pixel rim.
    // A 10 by 10 box gets an 8 by 8 interior.
    painter.fillRect(rect(), outline);
    painter.fillRect(rect().adjusted(1, 1, -1, -1), fill);
}

Picture::Picture(QWidget* parent, QRect geometry, const QImage& picture, Mode drawing)
    : QWidget(parent), image(picture), mode(drawing)
{
    setGeometry(geometry);
    // Clicks pass through to whatever lies beneath the picture.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Picture::setTransparent(bool on)
{
    if (!on || image.isNull())
        return;
    // The key is copied before the loop, because the corner pixel matches itself and is cleared
    // too.
    const QColor key = image.pixelColor(0, image.height() - 1);
    // Clearing a pixel needs an alpha channel, which the source format may lack.
    image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == key)
                image.setPixelColor(x, y, Qt::transparent);
    update();
}

void Picture::paintEvent(QPaintEvent*)
{
    if (image.isNull() || width() <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    switch (mode) {
    case Mode::Natural:
        painter.drawImage(0, 0, image);
        break;
    case Mode::Stretch:
        painter.drawImage(rect(), image);
        break;
    case Mode::Proportional: {
        QSize fitted = image.size();
        // Only shrinks: a 200 by 100 image in a 100 by 100 box is drawn at 100 by 50, while a
        // smaller one keeps its size.
        if (fitted.width() > width() || fitted.height() > height())
            fitted.scale(size(), Qt::KeepAspectRatio);
        painter.drawImage(QRect(QPoint(0, 0), fitted), image);
        break;
    }
    }
}

Bevel::Bevel(QWidget* parent, QRect geometry, Style style) : QFrame(parent)
{
    setGeometry(geometry);
    setFrameShape(QFrame::Box);
    setFrameShadow(QFrame::Sunken);
    // Changes the shape alone, so the sunken shadow set above stays.
    if (style == Style::Lowered)
        setFrameShape(QFrame::Panel);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

FlatButton::FlatButton(QWidget* parent, QRect geometry, const QImage& glyph) : QToolButton(parent)
{
    setGeometry(geometry);
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setIcon(QIcon(QPixmap::fromImage(glyph)));
    setIconSize(glyph.size());
}

UpDown::UpDown(QWidget* parent, QRect geometry, QLineEdit* edit, int low, int high, int position)
    : QWidget(parent), buddy(edit), minimum(low), maximum(high), current(position)
{
    setGeometry(geometry);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (const auto& [arrow, delta] : {std::pair{Qt::UpArrow, 1}, std::pair{Qt::DownArrow, -1}}) {
        auto* button = new QToolButton(this);
        button->setArrowType(arrow);
        // The buttons take no focus, so it stays in the edit and the arrow keys go on working
        // after a click.
        button->setFocusPolicy(Qt::NoFocus);
        // Holding a button down repeats clicked, and so keeps stepping.
        button->setAutoRepeat(true);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        layout->addWidget(button);
        connect(button, &QToolButton::clicked, this, [this, d = delta] { step(d); });
    }
    buddy->installEventFilter(this);
    buddy->setText(QString::number(current));
}

void UpDown::step(int delta)
{
    // With a maximum of 9, a step up from 9 stays at 9.
    current = std::clamp(current + delta, minimum, maximum);
    buddy->setText(QString::number(current));
}

bool UpDown::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == buddy && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            step(key == Qt::Key_Up ? 1 : -1);
            // Consumes the key, so the edit does not handle it as well.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

Memo::Memo(QWidget* parent, QRect geometry, const QStringList& lines, int options) : QPlainTextEdit(parent)
{
    setGeometry(geometry);
    setReadOnly(options & ReadOnly);
    setTabChangesFocus(true);
    if (options & Borderless)
        setFrameStyle(QFrame::NoFrame);
    if (options & FaceColour) {
        QPalette face = palette();
        // Base is the role a text edit paints its background with.
        face.setColor(QPalette::Base, face.color(QPalette::Window));
        setPalette(face);
    }
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode((options & Memo::NoWrap) ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
    document()->setDocumentMargin(1);
    setLines(lines);
}

QStringList Memo::lines() const
{
    QStringList result;
    for (QTextBlock block = document()->firstBlock(); block.isValid(); block = block.next())
        result << block.text();
    // An empty document still has one empty block, so no lines and a single empty line both read
    // back as an empty list.
    if (result.size() == 1 && result.front().isEmpty())
        result.clear();
    return result;
}

void Memo::setLines(const QStringList& lines)
{
    setPlainText(lines.join(u'\n'));
}

QString Memo::line(int index) const
{
    // Collects every line on each call; a loop over many lines should call lines() once.
    const QStringList all = lines();
    return index >= 0 && index < all.size() ? all[index] : QString();
}

LineBuffer::LineBuffer(QWidget* parent, QRect geometry) : QPlainTextEdit(parent)
{
    setGeometry(geometry);
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
}

} // namespace platform
