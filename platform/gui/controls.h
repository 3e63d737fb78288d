#pragma once
// Small controls the windows are built from, placed at fixed pixel positions.
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <atomic>

class QLineEdit;

namespace platform {

// A push button with an integer tag that long computations poll while the
// button's own click handler sets it.
class Button : public QPushButton {
public:
    Button(const QString& text, QWidget* parent, QRect geometry);
    std::atomic<int> Tag{0};
};

// A label that sizes itself to its text.
class Label : public QLabel {
public:
    Label(const QString& text, QWidget* parent, QPoint position);
    void setText(const QString& text);
};

// A filled rectangle with a one-pixel outline.
class Shape : public QWidget {
public:
    Shape(QWidget* parent, QRect geometry, QColor fill, QColor outline = Qt::black);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor fill;
    QColor outline;
};

// A picture: drawn at natural size from the top-left corner (clipped), or
// stretched to the box.
class Picture : public QWidget {
public:
    enum class Mode { Natural, Stretch, Proportional };
    Picture(QWidget* parent, QRect geometry, const QImage& image, Mode mode);
    // The colour of the bottom-left pixel is drawn transparent.
    void setTransparent(bool on);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QImage image;
    Mode mode;
};

// An etched frame or a lowered box.
class Bevel : public QFrame {
public:
    enum class Style { Etched, Lowered };
    Bevel(QWidget* parent, QRect geometry, Style style);
};

// A flat picture button that takes no focus.
class FlatButton : public QToolButton {
public:
    FlatButton(QWidget* parent, QRect geometry, const QImage& glyph);
};

// An up-down spinner bound to an edit: it writes its position into the edit
// and the arrow keys in the edit step it. No wrap-around.
class UpDown : public QWidget {
public:
    UpDown(QWidget* parent, QRect geometry, QLineEdit* buddy, int minimum, int maximum, int position);
    int position() const { return current; }
    void step(int delta);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* buddy;
    int minimum;
    int maximum;
    int current;
};

// A multi-line text addressable by line. Lines past the last one read as empty.
class Memo : public QPlainTextEdit {
public:
    enum Option { ReadOnly = 1, Borderless = 2, FaceColour = 4, NoWrap = 8 };
    Memo(QWidget* parent, QRect geometry, const QStringList& lines, int options = 0);

    QStringList lines() const;
    void setLines(const QStringList& lines);
    QString line(int index) const;
};

// A memo that lies outside its window and is never seen: it holds nothing
// and only takes its place in the tab order as an edit, as the windows'
// design has it.
class LineBuffer : public QPlainTextEdit {
public:
    LineBuffer(QWidget* parent, QRect geometry);
};

} // namespace platform
