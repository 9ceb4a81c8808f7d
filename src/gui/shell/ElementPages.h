#pragma once
// The right column of the main window: the element pages (description, Loom, program code,
// expert system), the integrity panel below them and the bottom buttons. It shows what a
// tree node holds; the commands around it belong to the element shell.
#include "gui/presentation/Descriptions.h"

#include <QPointF>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <vector>

class QAction;
class QCheckBox;
class QListWidget;
class TClipsWriter;
class TCodeView;
class QPushButton;
class QScrollArea;
class QSplitter;
class QTabWidget;
class QTimer;
class QTreeWidget;
class QToolButton;
class QTreeWidgetItem;
class TKnowledgeBase;
class TLoomView;
class TObject;
class TRule;
class TTemplate;

class TElementPages : public QWidget {
    Q_OBJECT
public:
    explicit TElementPages(QWidget* parent = nullptr);
    ~TElementPages() override;

    // Empties the code memo, the drawing surface and the description; the code page's caption
    // and state follow the presence of the CLIPS support library.
    void Clear();
    // Lays out the node's description and draws its diagram; the code is written when the
    // code page is (or becomes) the current page.
    void Show(QTreeWidgetItem* node, const std::vector<std::shared_ptr<TKnowledgeBase>>& bases,
              const Descriptions::THooks& hooks);
    // Writes the code of the node last shown, once, when the code page is current. A base's
    // program is made a piece at a time between the window's other work, and shown as it
    // grows; the page knows it whole once CodeWritten is signalled.
    void WriteCodeIfShown();
    // Whether a base's program is still being made for the page.
    bool CodeBeingWritten() const;
    // How long the window gives a base's program in one go, at most (milliseconds): the
    // first slice (a small base is done in it and shows at once) and each slice after it.
    void SetCodeSlices(int firstMs, int eachMs);

    // "0" when the ordered-facts box is ticked, "1" otherwise.
    QString OrderedFactsMark() const;
    bool CodeLibraryPresent() const;

    // The problem list: empty hides the panel and gives the pages the whole height.
    void ShowProblems(const QStringList& captions);

    QTabWidget* Tabs() const { return tabs_; }
    QWidget* Description() const { return description_; }
    TLoomView* Loom() const { return loom_; }
    TCodeView* Code() const { return code_; }
    QCheckBox* OrderedFacts() const { return orderedFacts_; }
    QWidget* ExpertSystemHost() const { return esHost_; }
    QListWidget* Problems() const { return problems_; }
    QPushButton* CheckButton() const { return check_; }
    QPushButton* DeleteButton() const { return delete_; }
    QPushButton* EditButton() const { return edit_; }
    QToolButton* TranslitButton() const { return translit_; }
    bool LoomShown() const;

Q_SIGNALS:
    void OrderedFactsToggled();
    void PageChanged();
    // The code memo was filled with that many lines.
    void CodeWritten(int lines);
    // "Detail" of the Loom surface's menu, at the surface point where the menu was opened.
    void DetailRequested(QPointF at);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString codeFor(TObject* held, TRule* rule, TKnowledgeBase* kb) const;
    // Lays the node's description out at the page's present width.
    void layDescription(QTreeWidgetItem* node);
    void relayDescription();
    // The base's program a piece at a time: begun, worked on for a while, finished at once
    // (when the whole text is needed), given up.
    void beginBaseCode(const std::shared_ptr<TKnowledgeBase>& kb);
    void writeBaseCode(int milliseconds);
    void finishBaseCode();
    void stopBaseCode();

    // What the code page waits to show: the node's object, the rule it is part of (or is),
    // its base. Held weakly: the tree may be rebuilt or the element deleted meanwhile.
    std::weak_ptr<TObject> codeHeld_;
    std::weak_ptr<TRule> codeRule_;
    std::weak_ptr<TKnowledgeBase> codeBase_;
    bool codePending_ = false;

    // The base whose program is being made, what it held when the making began (more or
    // fewer elements begin it again) and its templates, held until the text is made.
    std::unique_ptr<TClipsWriter> baseWriter_;
    std::weak_ptr<TKnowledgeBase> writtenBase_;
    std::vector<int> writtenCounts_;
    std::vector<std::shared_ptr<TTemplate>> writtenTemplates_;
    QTimer* codeTimer_ = nullptr;
    int firstCodeSliceMs_ = 100;
    int codeSliceMs_ = 30;

    // What the description was laid out from, to lay it out again at another width.
    QPointer<QTreeWidget> shownTree_;
    std::vector<std::shared_ptr<TKnowledgeBase>> shownBases_;
    Descriptions::THooks shownHooks_;
    int laidWidth_ = -1;
    bool laying_ = false;
    QTimer* relayTimer_ = nullptr;

    QSplitter* split_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QScrollArea* descriptionArea_ = nullptr;
    QWidget* description_ = nullptr;
    TLoomView* loom_ = nullptr;
    QAction* detail_ = nullptr;
    QPointF menuAt_;
    TCodeView* code_ = nullptr;
    QCheckBox* orderedFacts_ = nullptr;
    QWidget* esHost_ = nullptr;
    QWidget* integrity_ = nullptr;
    QListWidget* problems_ = nullptr;
    QPushButton* check_ = nullptr;
    QPushButton* delete_ = nullptr;
    QPushButton* edit_ = nullptr;
    QToolButton* translit_ = nullptr;
};

// One wheel step moves a scroll position by 15 pixels, less near either end. Returns the
// new position.
int WheelScroll(int position, int minimum, int maximum, int steps);
