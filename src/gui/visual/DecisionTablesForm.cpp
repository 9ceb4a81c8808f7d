#include "gui/visual/DecisionTablesForm.h"

#include "gui/presentation/WaitingProgress.h"
#include "gui/shell/MessageBox.h"
#include "util/Messages.h"

#include <QAction>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

using namespace DecisionTables;

TDecisionTablesView::TDecisionTablesView(QWidget* parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, MessageBoxText::FromColourValue(Cream));
    setPalette(p);
}

void TDecisionTablesView::SetLayout(TLayout layout)
{
    layout_ = std::move(layout);
    resize(layout_.Width, layout_.Height);
    setMinimumSize(layout_.Width, layout_.Height);
    update();
}

namespace {

// A groove: a dark line, then a light one, inside the rectangle.
void groove(QPainter& p, const QRect& r)
{
    p.setPen(QColor(128, 128, 128));
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.setPen(Qt::white);
    p.drawRect(r.adjusted(1, 1, -2, -2));
}

} // namespace

void TDecisionTablesView::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    const QRect dirty = event->rect();
    QFont normal = font();
    QFont bold = normal;
    bold.setBold(true);
    for (const TTable& t : layout_.Tables) {
        const QRect tr(t.X, t.Y, t.W, t.H);
        if (!tr.intersects(dirty))
            continue;
        p.fillRect(tr, MessageBoxText::FromColourValue(Cream));
        groove(p, tr);
        p.setPen(QColor(Qt::darkBlue));
        p.setFont(normal);
        p.drawText(QRect(t.X + 4, t.Y + 2, std::max(250, t.W - 8), 18), Qt::AlignLeft | Qt::AlignVCenter, t.Title);
        for (const TCell& c : t.Cells) {
            const QRect r(c.X, c.Y, c.W, c.H);
            if (!r.intersects(dirty))
                continue;
            p.fillRect(r, MessageBoxText::FromColourValue(c.Colour));
            groove(p, r);
            p.setPen(Qt::black);
            p.setFont(c.Bold ? bold : normal);
            p.drawText(r.adjusted(3, 1, -3, -1), Qt::AlignCenter | Qt::TextWordWrap, c.Text);
        }
    }
}

TDecisionTablesForm::TDecisionTablesForm(std::shared_ptr<TKnowledgeBase> kb, QWidget* parent)
    : QDialog(parent)
    , kb_(std::move(kb))
{
    setObjectName(QStringLiteral("TDecisionTablesForm"));
    setWindowTitle(LS(QStringLiteral("Tiny Decision Tables Editor")));
    resize(1000, 700);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QToolBar(this);
    QAction* turn = bar->addAction(LS(QStringLiteral("Cahnge orientation")));
    turn->setObjectName(QStringLiteral("ChangeOrientationButton"));
    connect(turn, &QAction::triggered, this, [this] { ChangeOrientation(); });
    QAction* close = bar->addAction(LS(QStringLiteral("Close")));
    close->setObjectName(QStringLiteral("CloseButton"));
    connect(close, &QAction::triggered, this, [this] { askClose(); });
    layout->addWidget(bar);
    surface_ = new QScrollArea(this);
    surface_->setObjectName(QStringLiteral("Surface"));
    view_ = new TDecisionTablesView(surface_);
    surface_->setWidget(view_);
    surface_->setWidgetResizable(false);
    surface_->setContentsMargins(5, 5, 5, 5);
    // 15 pixels a wheel notch (three steps of 5)
    surface_->verticalScrollBar()->setSingleStep(5);
    surface_->horizontalScrollBar()->setSingleStep(5);
    layout->addWidget(surface_, 1);
}

void TDecisionTablesForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (activated_)
        return;
    activated_ = true;
    if (!kb_) {
        // After the window is up, so that the message stands over it.
        QTimer::singleShot(0, this, [this] {
            MMessageBox(1, 0, QStringLiteral("0=") + LS(QStringLiteral("Please, select the knowledge base")), this);
        });
        return;
    }
    ChangeOrientation();
}

void TDecisionTablesForm::ChangeOrientation()
{
    orientation_ = orientation_ == TOrientation::Horizontal ? TOrientation::Vertical : TOrientation::Horizontal;
    if (!kb_)
        return;
    TWaitingProgress waiting(this);
    const QString prefix = LS(QStringLiteral("Please,wait")) + QStringLiteral(" (");
    view_->SetLayout(ShowRulesAsTable(*kb_, orientation_, surface_->viewport()->width(),
                                      surface_->viewport()->height(),
                                      [&](int percent) { waiting.Step(prefix, percent, 100); }));
    surface_->horizontalScrollBar()->setValue(0);
    surface_->verticalScrollBar()->setValue(0);
}

void TDecisionTablesForm::askClose()
{
    if (MMessageBox(1, 1, QStringLiteral("0=") + LS(QStringLiteral("Exit")), this) == 0)
        accept();
}
