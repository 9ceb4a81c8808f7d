#pragma once
// A read-only view of a long program text. The text is held once, with where each line
// starts; only the lines on screen are laid out and painted, so a text of tens of megabytes
// shows, scrolls and grows (text appended while it is being made) at the cost of a
// screenful. Selection with the mouse or Ctrl+A, Ctrl+C copies, Ctrl+F searches (Enter and
// F3 find the next match).
#include <QAbstractScrollArea>
#include <QString>

#include <functional>
#include <vector>

class QLineEdit;

class TCodeView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TCodeView(QWidget* parent = nullptr);

    void clear();
    void setPlainText(const QString& text);
    // Adds to the end of the text; a piece may end inside a line.
    void appendText(const QString& piece);
    QString toPlainText() const { return text_; }
    // Lines of the text (a final line break begins an empty line); 0 when empty.
    int lineCount() const;
    // The text of line i, without its line break.
    QString line(int i) const;

    // What must run before the whole text is needed (to copy it or search it) while it is
    // still being made; cleared with an empty function.
    void setCompleter(std::function<void()> complete) { complete_ = std::move(complete); }

    void selectAll();
    QString selectedText() const;
    // The selection to the clipboard.
    void copy();
    // Selects the next match after the selection (wrapping round once) and shows it; false
    // when there is none.
    bool find(const QString& what, Qt::CaseSensitivity cs = Qt::CaseInsensitive);
    // The line shown at the top, and showing a line there.
    int firstVisibleLine() const;
    void scrollToLine(int line);
    QLineEdit* FindBar() const { return findBar_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void complete();
    void noteLines(qsizetype from);
    void updateScrollBars();
    int rowsShown() const;
    qsizetype lineStart(int i) const { return starts_[static_cast<size_t>(i)]; }
    qsizetype lineEnd(int i) const;
    int lineOf(qsizetype pos) const;
    qsizetype positionAt(const QPoint& viewportPoint) const;
    void select(qsizetype anchor, qsizetype cursor);
    void openFindBar();
    void placeFindBar();

    QString text_;
    std::vector<qsizetype> starts_; // where each line begins
    qsizetype longest_ = 0;         // characters of the longest line
    qsizetype anchor_ = 0;
    qsizetype cursor_ = 0;
    std::function<void()> complete_;
    QLineEdit* findBar_ = nullptr;
};
