#pragma once
#include "model/CheckTree.h"
#include "model/ElementKind.h"
#include "model/LineList.h"
#include "model/ModelFwd.h"

#include <QString>
#include <map>
#include <memory>
#include <vector>

// One numbered message of the integrity check as the message lists show it, with the
// element to jump to (null once that element is gone).
struct TCErrorItem {
    QString Caption;
    TObject* Object = nullptr;
};

// A knowledge base (a project): owns every element in it.
class TKnowledgeBase : public TObject {
public:
    static constexpr TElementKind StaticKind = TElementKind::Base;
    TElementKind ElementKind() const override { return StaticKind; }

    QString ID;
    QString Name;
    QString ShortName;
    int Kind = 0; // 0 production base, 1 case base
    QString Description;
    QString FileName;
    std::unique_ptr<TList<TGlobalVar>> Vars;
    std::unique_ptr<TList<TRule>> Rules;
    std::unique_ptr<TList<TGRule>> GRules;
    std::unique_ptr<TList<TFact>> Facts;
    std::unique_ptr<TList<TTemplate>> Templates;
    std::unique_ptr<TList<TFunct>> Functions;
    std::unique_ptr<TList<TTask>> Tasks;
    std::unique_ptr<TList<TFScale>> FScales;
    std::unique_ptr<TLineList> TempPackageList;
    std::unique_ptr<TLineList> FactPackageList;
    std::unique_ptr<TLineList> RulePackageList;
    std::unique_ptr<TLineList> GRulePackageList;
    std::unique_ptr<TLineList> CErrors;
    std::unique_ptr<TList<TFVar>> FVars;

    void Init();
    ~TKnowledgeBase() override;

    // Milliseconds since the start of the current calendar year (local time), in decimal.
    static QString MillisecondsOfYear();
    // Seconds since the start of the current calendar year (local time).
    static qint64 SecondsOfYear();

    // --- identity and names
    QString NewID(const QString& s) const;

    // While one of these lives, the holder only appends elements to the base's lists and
    // changes no identifier of an element already in them; NewID then remembers the
    // largest number of each kind and reads only the elements appended since its last
    // call, so filling a base with thousands of copies stays linear.
    class TAppendOnly {
    public:
        explicit TAppendOnly(TKnowledgeBase& kb);
        ~TAppendOnly();
        TAppendOnly(const TAppendOnly&) = delete;
        TAppendOnly& operator=(const TAppendOnly&) = delete;

    private:
        TKnowledgeBase& kb_;
    };
    QString GetUniqueName(const QString& n, const QString& s, QString& s1);
    void Trans(const TLineList& TL);

    // --- lookups: zero-based index of the first match, -1 when none
    int IndexOf(const std::vector<TKnowledgeBase*>& KBList) const;
    int IndexOfFactByID(const QString& ID) const;
    int IndexOfFactByName(const QString& s) const;
    int IndexOfFactByShortName(const QString& s); // rewrites ShortName of visited facts
    int IndexOfFactByHash(const QString& s) const;
    int IndexOfTemplateByID(const QString& s) const;
    int IndexOfTemplateByName(const QString& s, const QString& s1) const;
    int IndexOfTemplateByShortName(const QString& s, const QString& s1) const;
    int IndexOfTemplate(const TFact* F) const;
    int IndexOfTemplateV2(const TFact* F) const;
    int IndexOfTemplateV3(const TFact* F) const;
    int IndexOfTemplateWithFScale(const QString& fvn) const;
    int IndexOfRuleByID(const QString& s) const;
    int IndexOfRuleByName(const QString& s) const;
    int IndexOfRuleByNameV2(const QString& s) const;
    int IndexOfRuleByShortName(const TRule* R) const;
    int IndexOfRuleByHash(const QString& s) const;
    int IndexOfFScale(const QString& N) const;
    int IndexOfFScaleByTerm(const QString& N) const;
    int IndexOfFVar(const QString& N) const;
    int IndexOfGRuleByID(const QString& s) const;
    int IndexOfGRuleByName(const QString& s) const;
    int IndexOfGRuleByShortName(const TGRule* GR) const;
    int IndexOfGRuleByTemplateShortName(const QString& s) const;
    int IndexOfGRuleByConditionDescription(const QString& s) const;

    // --- rule templates: shapes and usage
    int IndexOfGRule(const TRule* R) const;
    int IndexOfGRuleV2(const TRule* R) const;
    // The identifier of the rule package that matches a rule template's package by name.
    QString RulePackageOfGRule(const TGRule* GR) const;
    QString GetRulesByGRule(const TGRule* GR, const QString& PkgID) const;
    std::unique_ptr<TLineList> IndexesOfRUG(const TGRule* GR) const;
    int IndexOfRuleByGRule(const TGRule* GR) const;
    std::unique_ptr<TLineList> IndexesOfFUT(const TTemplate* T) const;
    std::unique_ptr<TLineList> IndexesOfRUT(const TTemplate* T) const;
    std::unique_ptr<TLineList> IndexesOfGUT(const TTemplate* T) const;
    int UpdateIDforGRules();
    // Generalises one rule into a new rule template appended to GRules; 0, -1 on failure.
    int AddGRule(const TRule* R);
    // One rule template per rule shape not covered yet. 0.
    int GetGRules();
    // Brings the rule templates, rules and facts listed in UL in step with template T1
    // edited into T2. 0, -1 on failure.
    int UpdateGRFbyT(const TTemplate* T1, const TTemplate* T2, const TLineList* UL);
    int CopyGRule(int M, const TGRule* GR1, std::shared_ptr<TGRule>& GR2) const;
    // Rule templates of a library file (Config/rules.cfg). 0, -1 when the file cannot be
    // read or loading failed (what was loaded stays).
    int LoadGRules(const QString& fName);
    // A new rule shaped by G: a new identifier, a name G's Name + "_" + n whose service
    // name no rule has, and the rule package PkgID (when empty: the one matching G's
    // package). The caller appends it. 0, -1 on failure.
    int MakeRuleByGRule(const TGRule* G, const QString& PkgID, std::shared_ptr<TRule>& R) const;

    // --- bulk copying from another base into this one. Every selected element is copied,
    // except one that this base held before the copy began equal in every field, name
    // included (identifiers, hashes and drawing positions aside): that one is left out and
    // listed in Skipped when given (BulkCopy::SkipsText words the list for the user).
    // Masks: one character per element of KB1's lists, "1" copies it. 0, -1 on failure
    // (" [Error]" is appended to Name), -2 when every mask is empty.
    int CopyRFT(const TKnowledgeBase* KB1, const QString& RL, const QString& FL, const QString& TL,
                const QString& VL, const QString& FuL, std::vector<TCopySkip>* Skipped = nullptr);
    // The ticked nodes of a check tree whose first root is the source base's node; V4
    // copies scales as well. 0, -1 on failure.
    int CopyRFT_V2(const std::vector<TCheckNode>& LV, std::vector<TCopySkip>* Skipped = nullptr);
    int CopyRFT_V4(const std::vector<TCheckNode>& LV, std::vector<TCopySkip>* Skipped = nullptr);
    // Every template, fact, rule, rule template, scale and package of K1, as they are.
    int CopyRFT_V3(const TKnowledgeBase* K1);

    // --- content hashes
    int GetHashForFacts();
    int GetHashForRules();
    std::unique_ptr<TLineList> IndexesOfRUF(const TFact* F) const; // always null
    std::unique_ptr<TLineList> GetListOfFactsByTemplate(const TTemplate* T) const;
    QString GetFactValuesForSlotName(const QString& sn, const QString& tdv) const;

    // --- copying. The base the operation is called on receives the copy and supplies new
    // identifiers; the caller appends the copy where it belongs. M = 1 keeps the source's
    // ID, anything else takes a new one. 0 on success, -1 when a step failed (the partly
    // filled copy is still handed over).
    static int CopySlot(const TSlot* S1, TSlot* S2);
    static int CopyArgument(const TArgument* S1, TArgument* S2);
    int CopyTemplate(int M, const TTemplate* T1, std::shared_ptr<TTemplate>& T2) const;
    int CopyFact(int M, const TFact* F1, std::shared_ptr<TFact>& F2) const;
    int CopyRule(int M, const TRule* R1, std::shared_ptr<TRule>& R2) const;
    int CopyScale(int M, const TFScale* S1, std::shared_ptr<TFScale>& S2) const;
    int CopyTask(int M, const TTask* T1, std::shared_ptr<TTask>& T2) const;
    int CopyPkg(const TTmObj* P1, std::shared_ptr<TTmObj>& P2) const;

    // --- packages
    TTmObj* GetPkgByID(const QString& ID, const QString& S) const;

    // --- fact form mark: Mode of every fact, then of every rule's facts; 0 or -1
    int FactOrderMark(const QString& m);

    // --- language support libraries (Dll/cs, Dll/drls, Dll/fzcs) by path
    // The program text for display ("_" shown as " "); "[Error]" when the library fails,
    // empty when it or its export is missing.
    QString GetDescriptionOnKBLanguage(const QString& DllName) const;
    // (Writing and reading whole files in a format is not the model's: see exchange/Formats.h.)
    QString GetPkgIDByName(const TLineList* Lst, const QString& Name) const;
    int SortPackages();
    int SyncPackages();

    // --- keeping instances in step with templates, deletion
    int Sync(int m);
    int SyncFact(TFact* tmF, int m);
    void Update(const TLineList* FL, const TLineList* CL);
    // 0 when deleted, -1 for an empty selector or an index out of range, -2 for a
    // selector of a kind that cannot be deleted this way.
    int Delete(const QString& s, int i);
    int GetObjForReplacement(const QString& FN, TLineList* ObjLst) const;

    // --- integrity check
    int CheckForCErrors();
    // The messages of the last check, captioned "1. [T002]: ..." with their elements.
    std::vector<TCErrorItem> CErrorItems() const;

    // The largest number of each identifier kind and how many elements of its list it covers.
    struct TIDMemo {
        struct Entry {
            int scanned = 0;
            qint64 max = 0;
        };
        std::map<QChar, Entry> kinds;
    };

private:
    mutable std::unique_ptr<TIDMemo> idMemo_; // present while a TAppendOnly lives
    int appendOnlyDepth_ = 0;
};
