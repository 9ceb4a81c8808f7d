#include "gui/presentation/CodeView.h"

#include "util/Messages.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <limits>

namespace {
constexpr int kMargin = 4;
}

TCodeView::TCodeView(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
    findBar_ = new QLineEdit(this);
    findBar_->setObjectName(QStringLiteral("CodeFind"));
    findBar_->setClearButtonEnabled(true);
    findBar_->hide();
    connect(findBar_, &QLineEdit::returnPressed, this, [this] { find(findBar_->text()); });
    clear();
}

void TCodeView::clear()
{
    text_.clear();
    starts_.assign(1, 0);
    longest_ = 0;
    anchor_ = cursor_ = 0;
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    updateScrollBars();
    viewport()->update();
}

void TCodeView::setPlainText(const QString& text)
{
    clear();
    appendText(text);
}

void TCodeView::appendText(const QString& piece)
{
    if (piece.isEmpty())
        return;
    const qsizetype from = text_.size();
    text_ += piece;
    noteLines(from);
    updateScrollBars();
    // Only what is on screen is painted again, and only when the new text reaches it.
    if (lineOf(from) <= firstVisibleLine() + rowsShown())
        viewport()->update();
}

void TCodeView::noteLines(qsizetype from)
{
    const QChar* data = text_.constData();
    for (qsizetype i = from; i < text_.size(); ++i) {
        if (data[i] != QLatin1Char('\n'))
            continue;
        longest_ = std::max(longest_, i - starts_.back());
        starts_.push_back(i + 1);
    }
    longest_ = std::max(longest_, text_.size() - starts_.back());
}

int TCodeView::lineCount() const
{
    return text_.isEmpty() ? 0 : static_cast<int>(starts_.size());
}

qsizetype TCodeView::lineEnd(int i) const
{
    return static_cast<size_t>(i) + 1 < starts_.size() ? starts_[static_cast<size_t>(i) + 1] - 1 : text_.size();
}

QString TCodeView::line(int i) const
{
    if (i < 0 || static_cast<size_t>(i) >= starts_.size())
        return QString();
    return text_.mid(lineStart(i), lineEnd(i) - lineStart(i));
}

int TCodeView::lineOf(qsizetype pos) const
{
    const auto it = std::upper_bound(starts_.begin(), starts_.end(), pos);
    return static_cast<int>(it - starts_.begin()) - 1;
}

int TCodeView::rowsShown() const
{
    return std::max(1, viewport()->height() / std::max(1, fontMetrics().lineSpacing()));
}

void TCodeView::updateScrollBars()
{
    const int rows = rowsShown();
    verticalScrollBar()->setRange(0, std::max(0, static_cast<int>(starts_.size()) - rows));
    verticalScrollBar()->setPageStep(rows);
    verticalScrollBar()->setSingleStep(1);
    const qint64 wide = qint64(fontMetrics().horizontalAdvance(QLatin1Char('M'))) * longest_ + 2 * kMargin;
    const qint64 room = std::max<qint64>(0, wide - viewport()->width());
    horizontalScrollBar()->setRange(0, static_cast<int>(std::min<qint64>(room, std::numeric_limits<int>::max() / 2)));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setSingleStep(fontMetrics().horizontalAdvance(QLatin1Char('M')) * 2);
}

int TCodeView::firstVisibleLine() const
{
    return verticalScrollBar()->value();
}

void TCodeView::scrollToLine(int line)
{
    verticalScrollBar()->setValue(line);
    viewport()->update();
}

void TCodeView::paintEvent(QPaintEvent*)
{
    QPainter p(viewport());
    const QFontMetrics fm = fontMetrics();
    const int height = fm.lineSpacing();
    const int first = firstVisibleLine();
    const int last = std::min(static_cast<int>(starts_.size()) - 1, first + rowsShown());
    const int x0 = kMargin - horizontalScrollBar()->value();
    const qsizetype selFrom = std::min(anchor_, cursor_);
    const qsizetype selTo = std::max(anchor_, cursor_);
    const QPalette& pal = palette();
    for (int i = first; i <= last; ++i) {
        const int y = (i - first) * height;
        const qsizetype a = lineStart(i);
        const qsizetype b = lineEnd(i);
        const QStringView text = QStringView(text_).mid(a, b - a);
        if (selFrom < selTo && selFrom <= b && selTo > a) {
            const qsizetype from = std::max(selFrom, a) - a;
            const qsizetype to = std::min(selTo, b) - a;
            const int left = x0 + fm.horizontalAdvance(text.left(from).toString());
            int right = x0 + fm.horizontalAdvance(text.left(to).toString());
            if (selTo > b)
                right += fm.horizontalAdvance(QLatin1Char(' ')); // the line break is selected too
            p.fillRect(QRect(left, y, right - left, height), pal.brush(QPalette::Highlight));
        }
        p.setPen(pal.color(QPalette::Text));
        p.drawText(QRect(x0, y, std::numeric_limits<int>::max() / 4, height),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextExpandTabs, text.toString());
    }
}

void TCodeView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
    placeFindBar();
}

void TCodeView::placeFindBar()
{
    // At the top right of the text, over it.
    const int w = std::min(260, viewport()->width());
    findBar_->setGeometry(viewport()->geometry().right() - w, viewport()->y(), w, findBar_->sizeHint().height());
}

qsizetype TCodeView::positionAt(const QPoint& point) const
{
    const int height = std::max(1, fontMetrics().lineSpacing());
    const int i = std::clamp(firstVisibleLine() + point.y() / height, 0, static_cast<int>(starts_.size()) - 1);
    const qsizetype a = lineStart(i);
    const qsizetype b = lineEnd(i);
    const int x = point.x() - kMargin + horizontalScrollBar()->value();
    const QFontMetrics fm = fontMetrics();
    int left = 0;
    for (qsizetype k = a; k < b; ++k) {
        const int w = fm.horizontalAdvance(text_.at(k));
        if (x < left + w / 2)
            return k;
        left += w;
    }
    return b;
}

void TCodeView::select(qsizetype anchor, qsizetype cursor)
{
    anchor_ = std::clamp<qsizetype>(anchor, 0, text_.size());
    cursor_ = std::clamp<qsizetype>(cursor, 0, text_.size());
    viewport()->update();
}

void TCodeView::complete()
{
    if (complete_)
        complete_();
}

void TCodeView::selectAll()
{
    complete();
    select(0, text_.size());
}

QString TCodeView::selectedText() const
{
    const qsizetype from = std::min(anchor_, cursor_);
    return text_.mid(from, std::max(anchor_, cursor_) - from);
}

void TCodeView::copy()
{
    if (anchor_ != cursor_)
        QApplication::clipboard()->setText(selectedText());
}

bool TCodeView::find(const QString& what, Qt::CaseSensitivity cs)
{
    if (what.isEmpty())
        return false;
    complete();
    const qsizetype from = std::max(anchor_, cursor_);
    qsizetype at = text_.indexOf(what, from, cs);
    if (at < 0)
        at = text_.indexOf(what, 0, cs);
    if (at < 0)
        return false;
    select(at, at + what.size());
    const int line = lineOf(at);
    if (line < firstVisibleLine() || line >= firstVisibleLine() + rowsShown())
        scrollToLine(std::max(0, line - rowsShown() / 3));
    const QFontMetrics fm = fontMetrics();
    const int x = fm.horizontalAdvance(QStringView(text_).mid(lineStart(line), at - lineStart(line)).toString());
    QScrollBar* h = horizontalScrollBar();
    if (x < h->value() || x > h->value() + viewport()->width() - 2 * kMargin)
        h->setValue(std::max(0, x - viewport()->width() / 3));
    return true;
}

void TCodeView::openFindBar()
{
    placeFindBar();
    findBar_->show();
    findBar_->setFocus();
    findBar_->selectAll();
}

void TCodeView::keyPressEvent(QKeyEvent* event)
{
    QScrollBar* v = verticalScrollBar();
    if (event->matches(QKeySequence::SelectAll))
        selectAll();
    else if (event->matches(QKeySequence::Copy))
        copy();
    else if (event->matches(QKeySequence::Find))
        openFindBar();
    else if (event->matches(QKeySequence::FindNext))
        find(findBar_->text());
    else if (event->key() == Qt::Key_Escape && findBar_->isVisible()) {
        findBar_->hide();
        setFocus();
    } else if (event->matches(QKeySequence::MoveToStartOfDocument))
        v->setValue(v->minimum());
    else if (event->matches(QKeySequence::MoveToEndOfDocument))
        v->setValue(v->maximum());
    else if (event->key() == Qt::Key_Home)
        horizontalScrollBar()->setValue(0);
    else if (event->key() == Qt::Key_End)
        horizontalScrollBar()->setValue(horizontalScrollBar()->maximum());
    else if (event->key() == Qt::Key_Up)
        v->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (event->key() == Qt::Key_Down)
        v->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    else if (event->key() == Qt::Key_PageUp)
        v->triggerAction(QAbstractSlider::SliderPageStepSub);
    else if (event->key() == Qt::Key_PageDown)
        v->triggerAction(QAbstractSlider::SliderPageStepAdd);
    else if (event->key() == Qt::Key_Left)
        horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (event->key() == Qt::Key_Right)
        horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    else
        QAbstractScrollArea::keyPressEvent(event);
}

void TCodeView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mousePressEvent(event);
    const qsizetype at = positionAt(event->position().toPoint());
    select(event->modifiers() & Qt::ShiftModifier ? anchor_ : at, at);
}

void TCodeView::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QPoint at = event->position().toPoint();
    // Dragging past the edge scrolls on.
    if (at.y() < 0)
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (at.y() > viewport()->height())
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    select(anchor_, positionAt(at));
}

void TCodeView::mouseReleaseEvent(QMouseEvent* event)
{
    // The selection was made while the button was down.
    event->accept();
}

void TCodeView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double click selects the word (or symbol) under the pointer.
    qsizetype a = positionAt(event->position().toPoint());
    qsizetype b = a;
    const auto inWord = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_') || c == QLatin1Char('?'); };
    while (a > 0 && inWord(text_.at(a - 1)))
        --a;
    while (b < text_.size() && inWord(text_.at(b)))
        ++b;
    select(a, b);
}

void TCodeView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    QAction* copyAction = menu.addAction(LS(QStringLiteral("Copy")), this, &TCodeView::copy);
    copyAction->setEnabled(anchor_ != cursor_);
    menu.addAction(LS(QStringLiteral("Select All")), this, &TCodeView::selectAll);
    menu.addAction(LS(QStringLiteral("Find")), this, &TCodeView::openFindBar);
    menu.exec(event->globalPos());
}
