#pragma once
// How the main window pictures its tree nodes and rebuilds the counts in group captions: both
// read the group's caption for words naming a kind of element.
#include "model/ModelFwd.h"

#include <QString>
#include <vector>

class TNodeImageRules {
public:
    // Reads the translated words of the current language once.
    TNodeImageRules();

    // The picture of a node at `level` (0 root, 1 base, 2 group) with that caption, holding
    // `held` (null for groups, folders hold their package).
    int Image(int level, const QString& caption, const TObject* held) const;

    // The caption with its count rebuilt: the part up to and including "[", the count, "]".
    // The root (level 0) counts the open bases; any other node the list of its base that its
    // caption names. A caption without "[" or naming no list is returned unchanged.
    QString CountCaption(const QString& caption, int level, const TKnowledgeBase* kb, int openBaseCount) const;

private:
    enum class TList { None, Vars, Facts, Templates, Rules, Functions, Tasks, GRules, FVars, Scales };
    struct TWord {
        QString Text;
        int Image; // -1: the word names a list but gives no picture
        TList List;
    };
    std::vector<TWord> words_; // later words win
    QString conditions_;
    QString actions_;

    static int ListCount(TList list, const TKnowledgeBase& kb);
};
