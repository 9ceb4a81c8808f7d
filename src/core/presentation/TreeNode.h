#pragma once
// A tree of captions, pictures and held objects, made without any widget: the project tree,
// the compact tree and the check trees are built as such a tree and then turned into items of
// whatever tree widget shows them.
#include "model/Object.h"

#include <QString>
#include <memory>
#include <vector>

enum class TNodeKind {
    Root,      // "Knowledge bases (projects) [n]"
    Base,      // holds a base
    Group,     // a kind's group under a base; holds nothing
    Folder,    // holds a package (TTmObj)
    Element,   // holds a template, fact, rule, rule template, task or scale
    PartGroup, // "Conditions" / "Actions" of a rule or rule template; holds nothing
    Part,      // holds a slot, condition, action or term
};

// The pictures of the tree's image list that the builders give (the main window reassigns
// them after every change).
namespace TreePictures {
inline constexpr int Base = 1;
inline constexpr int TemplatesGroup = 2;
inline constexpr int RulesGroup = 3;
inline constexpr int FactsGroup = 4;
inline constexpr int ScalesGroup = 5;
inline constexpr int Action = 6;
inline constexpr int Condition = 7;
inline constexpr int Slot = 8;
inline constexpr int Scale = 9;
inline constexpr int Term = 11;
inline constexpr int Template = 12;
inline constexpr int Fact = 13;
inline constexpr int TasksGroup = 14;
inline constexpr int Task = 15;
inline constexpr int GRule = 16;
inline constexpr int GRulesGroup = 16;
inline constexpr int Folder = 17;
} // namespace TreePictures

struct TTreeNode {
    QString Caption;
    int Picture = TreePictures::Folder;
    TNodeKind Kind = TNodeKind::Element;
    std::shared_ptr<TObject> Object; // null for the root and for groups
    bool Expanded = false;
    // The element's parts (slots, conditions and actions, components, terms) are not among
    // Children yet: they are made when the node is first opened (TreeBranches::PartNodes).
    bool DeferredParts = false;
    std::vector<TTreeNode> Children;
};
