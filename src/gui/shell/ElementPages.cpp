/*
 * Shows the tree's current element on four tabs (description, loom scheme, program code and an
 * expert-system host) above an integrity list and a row of buttons. Show clears the pages, lays
 * out the description, draws the loom for drawable kinds and records weak references for the code
 * tab, whose text is made only when that tab is current. A base's code is written by a
 * TClipsWriter in time slices driven by codeTimer_; it is restarted when the base's counts change
 * and finished at once when the code view asks for the rest. An event filter on the two viewports
 * handles the loom's context menu, relaying the description after a resize, and fixed-step wheel
 * scrolling.
 */
#include "gui/shell/ElementPages.h"

#include "exchange/Formats.h"
#include "exchange/LanguageLibrary.h"
#include "exchange/clips/ClipsWriter.h"
#include "model/Fact.h"
#include "model/Funct.h"
#include "model/GRule.h"
#include "model/KnowledgeBase.h"
#include "model/Rule.h"
#include "model/Template.h"
#include "gui/presentation/CodeView.h"
#include "gui/presentation/ProjectTree.h"
#include "gui/presentation/TreeItems.h"
#include "gui/shell/MainFormControls.h"
#include "shell/WindowCommands.h"
#include "util/Messages.h"
#include "gui/visual/LoomView.h"

#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QContextMenuEvent>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidgetItem>
#include <QVBoxLayout>
#include <QWheelEvent>

using namespace MainFormControls;

namespace {

QWidget* page(QTabWidget* tabs, const char* name, const QString& caption)
{
    // The widget is made without a parent; addTab reparents it to the tab widget.
    auto* w = new QWidget;
    w->setObjectName(QString::fromLatin1(name));
    tabs->addTab(w, caption);
    return w;
}

// The rule a condition or action node belongs to: the nearest ancestor holding a rule.
std::shared_ptr<TRule> ruleAbove(QTreeWidgetItem* node)
{
    // The search starts at the node itself, so a rule node gives its own rule.
    for (QTreeWidgetItem* n = node; n; n = n->parent())
        if (auto rule = TreeItems::ObjectAs<TRule>(n))
            return rule;
    return nullptr;
}

} // namespace

// Each wheel notch moves 15 units, toward minimum for positive steps and toward maximum for
// negative ones, clamped at every step. For example, position 20, minimum 0 and steps 2 give 5 and
// then 0.
int WheelScroll(int position, int minimum, int maximum, int steps)
{
    int p = position;
    for (int i = 0; i < std::abs(steps); ++i)
        p = steps > 0 ? std::max(minimum, p - 15) : std::min(maximum, p + 15);
    return p;
}

TElementPages::TElementPages(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ElementPagesBox"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    split_ = new QSplitter(Qt::Vertical, this);
    split_->setObjectName(QStringLiteral("PagesSplit"));
    layout->addWidget(split_, 1);

    tabs_ = new QTabWidget(split_);
    tabs_->setObjectName(QStringLiteral("ElementTabs"));
    QWidget* descriptionPage = page(tabs_, TabSheet3, QStringLiteral("Описание"));
    descriptionArea_ = new QScrollArea(descriptionPage);
    descriptionArea_->setObjectName(QStringLiteral("DescriptionArea"));
    // Not resizable: layDescription sizes the surface itself, to the page's width and the
    // content's height.
    descriptionArea_->setWidgetResizable(false);
    description_ = new QWidget;
    description_->setObjectName(QStringLiteral("Description"));
    description_->setAutoFillBackground(true);
    QPalette cream = description_->palette();
    cream.setColor(QPalette::Window, QColor(0xFF, 0xFB, 0xF0));
    description_->setPalette(cream);
    descriptionArea_->setWidget(description_);
    // The viewport is watched for resizes (relaying) and wheel events (fixed-step scrolling).
    descriptionArea_->viewport()->installEventFilter(this);
    // A resized page lays its description out again, once the resizing settles.
    relayTimer_ = new QTimer(this);
    relayTimer_->setSingleShot(true);
    // Single shot at 80 ms: each resize restarts it, so relaying happens 80 ms after the last
    // resize.
    relayTimer_->setInterval(80);
    connect(relayTimer_, &QTimer::timeout, this, &TElementPages::relayDescription);
    (new QVBoxLayout(descriptionPage))->addWidget(descriptionArea_);

    QWidget* loomPage = page(tabs_, TabSheet5, QStringLiteral("Loom"));
    loom_ = new TLoomView(loomPage);
    loom_->setObjectName(QStringLiteral("LoomSurface"));
    // The loom viewport is watched for the context menu and the wheel.
    loom_->viewport()->installEventFilter(this);
    // "Detail" opens the element detail window on what lies under the pointer.
    auto* detail = new QAction(LS(QStringLiteral("Detail")), loom_);
    detail->setObjectName(QString::fromLatin1(DetailItem));
    detail->setEnabled(false);
    loom_->addAction(detail);
    detail_ = detail;
    // menuAt_ is set by eventFilter when the context menu event arrives, before the action can be
    // triggered.
    connect(detail, &QAction::triggered, this, [this] { Q_EMIT DetailRequested(menuAt_); });
    loom_->setContextMenuPolicy(Qt::ActionsContextMenu);
    (new QVBoxLayout(loomPage))->addWidget(loom_);

    QWidget* codePage = page(tabs_, TabSheetCode, QStringLiteral("Программный код"));
    auto* codeLayout = new QVBoxLayout(codePage);
    code_ = new TCodeView(codePage);
    code_->setObjectName(QStringLiteral("CodeMemo"));
    codeLayout->addWidget(code_);
    // A base's program is made between the window's other work, a slice at a time.
    codeTimer_ = new QTimer(this);
    // A timer of its own length (not 0) takes its turn among the window's other timers.
    codeTimer_->setInterval(1);
    // Each tick writes one slice of codeSliceMs_ milliseconds.
    connect(codeTimer_, &QTimer::timeout, this, [this] { writeBaseCode(codeSliceMs_); });
    orderedFacts_ = new QCheckBox(QStringLiteral("Использовать все свойства/слоты в описании фактов и правил "
                                                 "(использовать упорядоченные факты)"),
                                  codePage);
    orderedFacts_->setObjectName(QString::fromLatin1(OrderedFactsBox));
    codeLayout->addWidget(orderedFacts_);
    connect(orderedFacts_, &QCheckBox::toggled, this, &TElementPages::OrderedFactsToggled);

    esHost_ = page(tabs_, TabSheetES, QStringLiteral("Expert system"));
    new QVBoxLayout(esHost_);
    connect(tabs_, &QTabWidget::currentChanged, this, &TElementPages::PageChanged);
    // Switching tabs writes pending code when the code tab becomes current.
    connect(tabs_, &QTabWidget::currentChanged, this, &TElementPages::WriteCodeIfShown);

    integrity_ = new QWidget(split_);
    integrity_->setObjectName(QStringLiteral("IntegrityPanel"));
    auto* integrityLayout = new QVBoxLayout(integrity_);
    integrityLayout->setContentsMargins(0, 0, 0, 0);
    problems_ = new QListWidget(integrity_);
    problems_->setObjectName(QStringLiteral("ProblemList"));
    QFont bold = problems_->font();
    bold.setBold(true);
    problems_->setFont(bold);
    QPalette red = problems_->palette();
    red.setColor(QPalette::Text, Qt::red);
    problems_->setPalette(red);
    integrityLayout->addWidget(problems_);
    // Hidden until ShowProblems gets captions.
    integrity_->hide();

    auto* bottom = new QHBoxLayout;
    // the buttons keep clear of the window's edge
    bottom->setContentsMargins(0, 2, 6, 2);
    check_ = new QPushButton(QStringLiteral("Проверить целостность (Check)"), this);
    check_->setObjectName(QString::fromLatin1(MainFormControls::CheckButton));
    translit_ = new QToolButton(this);
    translit_->setObjectName(QString::fromLatin1(MainFormControls::TranslitButton));
    translit_->setText(QStringLiteral("Транслитерация"));
    translit_->setPopupMode(QToolButton::InstantPopup);
    translit_->hide();
    delete_ = new QPushButton(QStringLiteral("Удалить"), this);
    delete_->setObjectName(QString::fromLatin1(MainFormControls::DeleteButton));
    edit_ = new QPushButton(QStringLiteral("Изменить"), this);
    edit_->setObjectName(QString::fromLatin1(MainFormControls::EditButton));
    bottom->addWidget(check_);
    bottom->addStretch(1);
    bottom->addWidget(translit_);
    bottom->addWidget(delete_);
    bottom->addWidget(edit_);
    layout->addLayout(bottom);
    // Clear also titles and enables the code tab according to whether the library file is there.
    Clear();
}

TElementPages::~TElementPages() = default;

bool TElementPages::CodeLibraryPresent() const
{
    const TFormat* clips = Formats::Find(Formats::kClips);
    return clips && QFileInfo::exists(clips->LibraryPath());
}

QString TElementPages::OrderedFactsMark() const
{
    return orderedFacts_->isChecked() ? QStringLiteral("0") : QStringLiteral("1");
}

bool TElementPages::LoomShown() const
{
    // The loom's page is its parent widget, the one added to the tabs.
    return tabs_->currentWidget() == loom_->parentWidget();
}

void TElementPages::Clear()
{
    stopBaseCode();
    code_->clear();
    loom_->Empty();
    // Only direct children, the description's rows, are deleted; their own children go with them.
    for (QWidget* w : description_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        delete w;
    const int codeIndex = tabs_->indexOf(code_->parentWidget());
    const bool present = CodeLibraryPresent();
    tabs_->setTabText(codeIndex, LS(present ? QStringLiteral("CLIPS Code") : QStringLiteral("No CLIPS Support DLL")));
    // Without the library file the code tab is disabled and says so.
    tabs_->setTabEnabled(codeIndex, present);
}

QString TElementPages::codeFor(TObject* held, TRule* rule, TKnowledgeBase* kb) const
{
    const TFormat* clips = Formats::Find(Formats::kClips);
    if (!held || !clips)
        return {};
    const QString dll = clips->LibraryPath();
    const QString mark = OrderedFactsMark();
    // A base's whole text comes from the format's Text function. A missing function or a failure
    // gives "[Error]", and underscores are shown as spaces.
    if (auto* base = As<TKnowledgeBase>(held)) {
        base->FactOrderMark(mark);
        QString text;
        if (!clips->Text || !clips->Text(*base, text))
            return QStringLiteral("[Error]");
        return text.replace(QLatin1Char('_'), QLatin1Char(' '));
    }
    if (auto* t = As<TTemplate>(held))
        return t->GetDescriptionOnKBLanguage(dll, kb);
    if (auto* f = As<TFact>(held)) {
        f->FactOrderMark(mark);
        return f->GetDescriptionOnKBLanguage(dll);
    }
    // A GRule has no code of its own and shows "no data".
    if (As<TGRule>(held))
        return LS(QStringLiteral("no data"));
    // Checked before functions and globals, so any node under a rule, such as its conditions and
    // actions, shows the rule's code.
    if (rule) {
        rule->FactOrderMark(mark);
        return rule->GetDescriptionOnKBLanguage(dll);
    }
    if (auto* fn = As<TFunct>(held))
        return fn->GetDescriptionOnKBLanguage(dll);
    if (auto* g = As<TGlobalVar>(held))
        return g->GetDescriptionOnKBLanguage(dll);
    return {};
}

void TElementPages::Show(QTreeWidgetItem* node, const std::vector<std::shared_ptr<TKnowledgeBase>>& bases,
                         const Descriptions::THooks& hooks)
{
    Clear();
    // Cleared first, so a null node leaves nothing pending.
    codePending_ = false;
    if (!node)
        return;
    tabs_->setTabText(tabs_->indexOf(loom_->parentWidget()), LS(QStringLiteral("Loom Scheme")));
    descriptionArea_->hide();
    const auto kb = ProjectTree::GetKBForNode(node, bases);
    shownTree_ = node->treeWidget();
    shownBases_ = bases;
    shownHooks_ = hooks;
    layDescription(node);
    descriptionArea_->show();

    const auto held = TreeItems::ObjectOf(node);
    using Kind = TElementKind;
    const Kind kind = KindOf(held.get());
    // Only these kinds are drawn on the loom; other kinds leave it empty after Clear.
    if (kind == Kind::Template || kind == Kind::Rule || kind == Kind::GRule || kind == Kind::Fact ||
        kind == Kind::Scale || kind == Kind::Term)
        loom_->DrawElement(held.get(), kb.get());

    const bool boxShown = WindowCommands::CommandStates(kind, TreeItems::LevelOf(node), kb.get(), true).OrderedFactsBox;
    orderedFacts_->setVisible(boxShown);
    // The program of a large base runs to tens of megabytes: it is made only to be seen.
    codeHeld_ = held;
    codeRule_ = ruleAbove(node);
    codeBase_ = kb;
    // Pending only when the library file is there; WriteCodeIfShown writes at once if the code tab
    // is current.
    codePending_ = CodeLibraryPresent();
    WriteCodeIfShown();
}

void TElementPages::layDescription(QTreeWidgetItem* node)
{
    // The labels take their widths from the surface: it gets the page's width first, then
    // grows down to its content.
    const int width = std::max(descriptionArea_->viewport()->width(), 400);
    description_->resize(width, description_->height());
    // Long descriptions let the window paint between their rows: no second layout may start
    // on the same surface meanwhile.
    laying_ = true;
    const int bottom = Descriptions::Node(node, shownBases_, description_, shownHooks_);
    laying_ = false;
    // The height is the content's bottom plus 5, but never less than the viewport, so the cream
    // background fills it.
    description_->resize(width, std::max(bottom + 5, descriptionArea_->viewport()->height()));
    // The width is recorded so that relayDescription skips resizes that keep it.
    laidWidth_ = descriptionArea_->viewport()->width();
}

void TElementPages::relayDescription()
{
    // The pages always show the tree's current node.
    if (laying_) {
        // A layout under way defers: the timer restarts and tries again 80 ms later.
        relayTimer_->start();
        return;
    }
    QTreeWidgetItem* node = shownTree_ ? shownTree_->currentItem() : nullptr;
    // Only a change of width lays the description out again; height changes do not.
    if (!node || descriptionArea_->viewport()->width() == laidWidth_)
        return;
    // The scroll position is kept across the new layout.
    const int scrolled = descriptionArea_->verticalScrollBar()->value();
    layDescription(node);
    descriptionArea_->verticalScrollBar()->setValue(scrolled);
}

void TElementPages::WriteCodeIfShown()
{
    if (!codePending_ || tabs_->currentWidget() != code_->parentWidget())
        return;
    // Cleared before writing, so returning to the tab does not write again.
    codePending_ = false;
    stopBaseCode();
    const auto held = codeHeld_.lock();
    const auto rule = codeRule_.lock();
    const auto kb = codeBase_.lock();
    const TFormat* clips = Formats::Find(Formats::kClips);
    // A base with a Text function gets the sliced writer. Everything else, including a base
    // without it, is written whole through codeFor.
    if (As<TKnowledgeBase>(held.get()) && clips && clips->Text) {
        beginBaseCode(std::static_pointer_cast<TKnowledgeBase>(held));
        return;
    }
    const QString code = codeFor(held.get(), rule.get(), kb.get());
    code_->setPlainText(code);
    Q_EMIT CodeWritten(code_->lineCount());
}

namespace {
// What the base holds, to see whether it changed while its program was being made.
std::vector<int> countsOf(const TKnowledgeBase& kb)
{
    // Templates, facts, rules, functions and globals, in that order; equal vectors mean the
    // writing goes on.
    return {kb.Templates->Count(), kb.Facts->Count(), kb.Rules->Count(), kb.Functions->Count(), kb.Vars->Count()};
}
} // namespace

bool TElementPages::CodeBeingWritten() const
{
    return baseWriter_ != nullptr;
}

void TElementPages::SetCodeSlices(int firstMs, int eachMs)
{
    // Negative values are clamped to 0.
    firstCodeSliceMs_ = std::max(0, firstMs);
    codeSliceMs_ = std::max(0, eachMs);
}

void TElementPages::beginBaseCode(const std::shared_ptr<TKnowledgeBase>& kb)
{
    kb->FactOrderMark(OrderedFactsMark());
    baseWriter_ = std::make_unique<TClipsWriter>();
    writtenBase_ = kb;
    writtenCounts_ = countsOf(*kb);
    writtenTemplates_.assign(kb->Templates->begin(), kb->Templates->end());
    code_->clear();
    baseWriter_->Begin(*kb);
    // The view calls this when it needs the rest of the text, and finishBaseCode then writes it
    // all.
    code_->setCompleter([this] { finishBaseCode(); });
    // The first slice runs at once; the timer starts only if the writer is not yet done.
    writeBaseCode(firstCodeSliceMs_);
    if (baseWriter_)
        codeTimer_->start();
}

void TElementPages::writeBaseCode(int milliseconds)
{
    if (!baseWriter_)
        return;
    const auto kb = writtenBase_.lock();
    // The base is gone, so the writer stops and its partial text is cleared.
    if (!kb) {
        stopBaseCode();
        code_->clear();
        return;
    }
    if (countsOf(*kb) != writtenCounts_) {
        // The base changed under the text: it is made again from the start.
        writtenCounts_ = countsOf(*kb);
        writtenTemplates_.assign(kb->Templates->begin(), kb->Templates->end());
        code_->clear();
        baseWriter_->Begin(*kb);
    }
    bool done = false;
    QString piece;
    try {
        // A negative time means no deadline, so finishBaseCode's steps run to the end.
        done = baseWriter_->Step(milliseconds < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(milliseconds));
        piece = baseWriter_->TakeText();
    } catch (...) {
        stopBaseCode();
        code_->setPlainText(QStringLiteral("[Error]"));
        Q_EMIT CodeWritten(code_->lineCount());
        return;
    }
    // The page shows "_" as " ", as for every element.
    code_->appendText(piece.replace(QLatin1Char('_'), QLatin1Char(' ')));
    // On completion the writer is dropped and the line count is reported once.
    if (done) {
        stopBaseCode();
        Q_EMIT CodeWritten(code_->lineCount());
    }
}

void TElementPages::finishBaseCode()
{
    // Loops until stopBaseCode drops the writer, which happens on completion, on an error or when
    // the base is gone.
    while (baseWriter_)
        writeBaseCode(-1);
}

void TElementPages::stopBaseCode()
{
    if (codeTimer_)
        codeTimer_->stop();
    baseWriter_.reset();
    writtenBase_.reset();
    writtenTemplates_.clear();
    // The completer is removed so that the view cannot ask a dropped writer to finish.
    if (code_)
        code_->setCompleter({});
}

void TElementPages::ShowProblems(const QStringList& captions)
{
    problems_->clear();
    problems_->addItems(captions);
    integrity_->setVisible(!captions.isEmpty());
    if (!captions.isEmpty()) {
        const int total = split_->height();
        // For example, a 500-pixel splitter gives 400 to the tabs and 100 to the list.
        split_->setSizes({total * 8 / 10, total - total * 8 / 10});
    }
}

bool TElementPages::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ContextMenu && watched == loom_->viewport()) {
        // The click point in scene coordinates is what DetailRequested carries.
        menuAt_ = loom_->mapToScene(static_cast<QContextMenuEvent*>(event)->pos());
        const TElementKind kind = KindOf(loom_->Element());
        // Detail applies only when the loom shows a rule, GRule, fact or template.
        detail_->setEnabled(kind == TElementKind::Rule || kind == TElementKind::GRule || kind == TElementKind::Fact ||
                            kind == TElementKind::Template);
        // Not consumed, so the actions context menu still opens.
        return QWidget::eventFilter(watched, event);
    }
    if (event->type() == QEvent::Resize && watched == descriptionArea_->viewport()) {
        if (shownTree_)
            relayTimer_->start();
        return QWidget::eventFilter(watched, event);
    }
    // Wheel events from either viewport are consumed. One step is 120 units of angle delta, so 240
    // scrolls 30 up, and deltas under 120 move nothing.
    if (event->type() == QEvent::Wheel) {
        // Only the two viewports are watched, so anything other than the description's is the
        // loom's.
        QScrollBar* bar = watched == descriptionArea_->viewport() ? descriptionArea_->verticalScrollBar()
                                                                  : loom_->verticalScrollBar();
        const auto* wheel = static_cast<QWheelEvent*>(event);
        const int steps = wheel->angleDelta().y() / 120;
        if (steps != 0)
            bar->setValue(WheelScroll(bar->value(), bar->minimum(), bar->maximum(), steps));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
