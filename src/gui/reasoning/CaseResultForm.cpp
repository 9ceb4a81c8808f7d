#include "gui/reasoning/CaseResultForm.h"

#include "gui/presentation/CellRows.h"
#include "gui/reasoning/RunResults.h"
#include "gui/visual/InterfaceHelper.h"
#include "model/Task.h"
#include "reasoning/CaseResultDetail.h"
#include "reasoning/SimilarityColour.h"
#include "util/Messages.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int kRowHeight = 22;
constexpr int kRowWidth = 590;

// A cell of a detail row: text on a background colour (TColors::None: none).
void cell(QWidget* row, const QString& text, int left, int width, int colour, int background, bool bold)
{
    TInterfaceHelper().CreateLabel(row, text, 3, left, width, colour, background, bold ? fsBold : 0);
}

} // namespace

TCaseResultForm::TCaseResultForm(const TTask& task, const TKnowledgeBase& kb, int line, bool navigable,
                                 QWidget* parent)
    : QDialog(parent)
    , task_(task)
    , kb_(kb)
{
    setObjectName(QStringLiteral("CaseResultForm"));
    setWindowTitle(LS(QStringLiteral("Detailed view of the retrieval results")));
    auto* layout = new QVBoxLayout(this);
    header_ = new QLabel(this);
    header_->setObjectName(QStringLiteral("Header"));
    header_->setAutoFillBackground(true);
    header_->setMargin(4);
    layout->addWidget(header_);
    QScrollArea* scroll = nullptr;
    rows_ = RunResults::NewArea(this, &scroll);
    rows_->setObjectName(QStringLiteral("Rows"));
    layout->addWidget(scroll, 1);
    auto* buttons = new QHBoxLayout;
    previous_ = new QPushButton(LS(QStringLiteral("<< Back")), this);
    previous_->setObjectName(QStringLiteral("PreviousButton"));
    next_ = new QPushButton(LS(QStringLiteral("Next >>")), this);
    next_->setObjectName(QStringLiteral("NextButton"));
    auto* close = new QPushButton(LS(QStringLiteral("Close")), this);
    close->setObjectName(QStringLiteral("CloseButton"));
    buttons->addWidget(previous_);
    buttons->addWidget(next_);
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addLayout(buttons);
    previous_->setVisible(navigable);
    next_->setVisible(navigable);
    resize(720, 420);
    connect(previous_, &QPushButton::clicked, this, [this] { ShowLine(line_ - 1); });
    connect(next_, &QPushButton::clicked, this, [this] { ShowLine(line_ + 1); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    ShowLine(line);
}

void TCaseResultForm::ShowLine(int line)
{
    TCaseResultDetail d;
    if (!CaseResultDetail(task_, kb_, line, d))
        return;
    line_ = line;
    const int count = task_.CBRPResults ? task_.CBRPResults->Count() : 0;
    previous_->setEnabled(line_ > 0);
    next_->setEnabled(line_ + 1 < count);
    header_->setText(QStringLiteral("%1. [%2] %3    %4")
                         .arg(line_ + 1)
                         .arg(d.CaseID, d.CaseName.isEmpty() ? LS(QStringLiteral("no data")) : d.CaseName, d.Similarity));
    QPalette p = header_->palette();
    p.setColor(QPalette::Window, TColors::ToQColor(GetColorForOutputResultsPublication(d.Similarity, 1)));
    header_->setPalette(p);

    RunResults::Clear(rows_);
    const TInterfaceHelper h;
    int top = 0;
    for (size_t i = 0; i < d.Rows.size(); ++i) {
        const auto& r = d.Rows[i];
        TPanel* row = h.CreatePanel(top, 0, kRowHeight, kRowWidth, rows_, static_cast<int>(i), TAlign::None,
                                    TColors::Cream, 0, QString());
        if (!row)
            continue;
        row->setObjectName(QStringLiteral("DetailRow"));
        cell(row, r.Name, 5, 160, TColors::Black, TColors::None, false);
        cell(row, r.Wanted, 170, 150, TColors::Black, TColors::None, true);
        cell(row, r.Found, 325, 170, r.Differs ? TColors::Red : TColors::Black, TColors::None, true);
        cell(row, r.Similarity, 500, 55, TColors::Black, GetColorForOutputResultsPublication(r.Similarity, 1), true);
        int text = TColors::Black;
        const int weight = WeightColour(r.Weight, &text);
        cell(row, r.Weight, 560, 25, text, weight, true);
        top += kRowHeight;
    }
    RunResults::Fit(rows_, top + 5);
}
