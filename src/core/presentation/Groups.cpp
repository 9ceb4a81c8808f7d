#include "presentation/Groups.h"

#include "model/KnowledgeBase.h"
#include "presentation/TreeNode.h"

namespace Groups {

QString Key(TGroupKind kind, const TKnowledgeBase& kb)
{
    const bool cases = kb.Kind == 1;
    switch (kind) {
    case TGroupKind::Templates: return cases ? QStringLiteral("Templates3") : QStringLiteral("Templates2");
    case TGroupKind::Facts: return cases ? QStringLiteral("Cases") : QStringLiteral("Initial facts");
    case TGroupKind::GRules: return QStringLiteral("Generalized rules");
    case TGroupKind::Rules: return QStringLiteral("Rules1");
    case TGroupKind::Tasks: return QStringLiteral("Tasks");
    case TGroupKind::Scales: return QStringLiteral("Scales");
    }
    return QString();
}

int Count(TGroupKind kind, const TKnowledgeBase& kb)
{
    switch (kind) {
    case TGroupKind::Templates: return kb.Templates->Count();
    case TGroupKind::Facts: return kb.Facts->Count();
    case TGroupKind::GRules: return kb.GRules->Count();
    case TGroupKind::Rules: return kb.Rules->Count();
    case TGroupKind::Tasks: return kb.Tasks->Count();
    case TGroupKind::Scales: return kb.FScales->Count();
    }
    return 0;
}

int Picture(TGroupKind kind)
{
    switch (kind) {
    case TGroupKind::Templates: return TreePictures::TemplatesGroup;
    case TGroupKind::Facts: return TreePictures::FactsGroup;
    case TGroupKind::GRules: return TreePictures::GRulesGroup;
    case TGroupKind::Rules: return TreePictures::RulesGroup;
    case TGroupKind::Tasks: return TreePictures::TasksGroup;
    case TGroupKind::Scales: return TreePictures::ScalesGroup;
    }
    return TreePictures::Folder;
}

} // namespace Groups
