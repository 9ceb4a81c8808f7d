/*
 * Turns a knowledge base's templates and rule templates into Rose petal text and splices it into a
 * skeleton model. Writer first walks the templates. It gives each one a class object, with one
 * attribute per slot, and a class view, and it remembers by name the quid and view number of the
 * first template of each name. It then writes an association and its view for every action and
 * condition pair of each rule template, and these refer back to the remembered quids and view
 * numbers, so all templates must be written before any association. One QuidMaker per Writer keeps
 * the quids of the output distinct, and MDLText puts the two texts at the skeleton's markers.
 */
#include "exchange/mdl/MdlWriter.h"

#include "exchange/common/ExportFiles.h"
#include "exchange/mdl/PetalTree.h"
#include "model/GRule.h"
#include "model/KnowledgeBase.h"
#include "model/Slot.h"
#include "model/Template.h"
#include "storage/TextFile.h"
#include "util/Messages.h"
#include "util/ProgramFolder.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <random>

namespace {

// Quids: 12 hexadecimal digits from one generator seeded once per file; a set makes sure
// none repeats, since Rose links elements by them.
class QuidMaker {
public:
    // Seeded once from std::random_device, so separate runs give different quids; within one
    // Writer the used_ set rules out repeats.
    QuidMaker() : engine_(std::random_device{}()) {}
    QString Next()
    {
        static const char digits[] = "0123456789ABCDEF";
        for (;;) {
            QString q(12, Qt::Uninitialized);
            // Each of the 12 digits takes the lowest four bits of the draw, which then shifts
            // right by four, so only the low 48 bits count and the lowest nibble becomes the first
            // character: a draw ending in 0x2A starts "A2".
            quint64 bits = engine_();
            for (int i = 0; i < 12; ++i, bits >>= 4)
                q[i] = QLatin1Char(digits[bits & 0xF]);
            // A value already handed out is drawn again; with 2^48 possible values the loop rarely
            // needs a second draw.
            if (!used_.contains(q)) {
                used_.insert(q);
                return q;
            }
        }
    }

private:
    std::mt19937_64 engine_;
    // Every quid this generator has returned, whether for classes, attributes, associations or
    // roles.
    QSet<QString> used_;
};

// One font object pasted into every class view, compartment, role view and label of the diagram.
const QString kFont = QStringLiteral("(object Font\n"
                                     "size       \t10\n"
                                     "face       \t\"Arial\"\n"
                                     "charSet    \t204\n"
                                     "bold       \tFALSE\n"
                                     "italics    \tFALSE\n"
                                     "underline  \tFALSE\n"
                                     "strike     \tFALSE\n"
                                     "color      \t0\n"
                                     "default_color \tTRUE)");

// A view reference as Rose writes it: ref(7) gives "@7".
QString ref(int n)
{
    return QLatin1Char('@') + QString::number(n);
}

class Writer {
public:
    explicit Writer(const TKnowledgeBase& kb) : kb_(kb) {}

    // classes receives the class and association objects, views the diagram objects, and notes one
    // line per association left out. Numbering example: three templates take views 1..3, and the
    // first association then takes 4..8.
    void Run(QString& classes, QString& views, QStringList& notes)
    {
        const int count = kb_.Templates->Count();
        // View numbers: classes take 1..count, association views the numbers after them.
        nextView_ = count + 1;
        for (int i = 0; i < count; ++i) {
            const TTemplate& t = *(*kb_.Templates)[i];
            const QString quid = quids_.Next();
            // When a name repeats, the later template still gets its own class object and view,
            // but associations resolve that name to the first template's quid and view.
            if (!quidOf_.contains(t.Name)) {
                quidOf_.insert(t.Name, quid);
                viewOf_.insert(t.Name, i + 1);
            }
            classObject(classes, t, quid);
            // Class views are separated by a newline with none before the first; association views
            // bring their own leading newline.
            if (!views.isEmpty())
                views += QLatin1Char('\n');
            classView(views, t.Name, quid, i + 1);
        }
        // n numbers the $UNNAMED$ names. Each association uses n, n+1 and n+2, hence steps of 3:
        // the second association drawn uses 3, 4 and 5.
        int n = 0;
        for (const auto& g : *kb_.GRules) {
            for (int j = 0; j < g->Actions->Count(); ++j) {
                const QString a = (*g->Actions)[j]->Name;
                for (const auto& c : *g->Conditions) {
                    // Both ends must name a template that was written. A skipped pair uses no n
                    // and no view numbers, so the numbering of the drawn associations stays
                    // contiguous.
                    if (!quidOf_.contains(a) || !quidOf_.contains(c->Name)) {
                        notes << QStringLiteral("rule template %1: %2 - %3 is not drawn, one of its templates is not "
                                                "in the base")
                                     .arg(g->ID, c->Name, a);
                        continue;
                    }
                    // The role is named after the rule template's ID and the action's index, e.g.
                    // G0_1 for the second action of G0, and is the same for every condition paired
                    // with that action.
                    association(classes, views, n, g->ID + QLatin1Char('_') + QString::number(j), a, c->Name);
                    n += 3;
                }
            }
        }
        // The class and association texts are balanced, so these three parentheses close lists
        // that the skeleton leaves open before the classes marker.
        classes += QStringLiteral(")))");
    }

private:
    // Slots are written by name only, each with a fresh quid; a template without slots gives an
    // empty class_attribute_list.
    void classObject(QString& out, const TTemplate& t, const QString& quid)
    {
        out += QStringLiteral("(object Class ") + PetalText::Quoted(t.Name) + QLatin1Char('\n');
        out += QStringLiteral("quid ") + PetalText::Quoted(quid) + QLatin1Char('\n');
        out += QStringLiteral("class_attributes   (list class_attribute_list");
        for (const auto& s : *t.Slots) {
            out += QStringLiteral("\n(object ClassAttribute ") + PetalText::Quoted(s->Name) + QLatin1Char('\n');
            out += QStringLiteral("quid ") + PetalText::Quoted(quids_.Next()) + QLatin1Char(')');
        }
        out += QStringLiteral("))\n");
    }

    // All class views get the same location (200,200) and size. v is both this view's own number
    // and the Parent_View of its compartment.
    static void classView(QString& out, const QString& name, const QString& quid, int v)
    {
        out += QStringLiteral("(object ClassView \"Class\" ") + PetalText::Quoted(QStringLiteral("Logical View::") + name)
               + QLatin1Char(' ') + ref(v) + QLatin1Char('\n');
        out += QStringLiteral("ShowCompartmentStereotypes \tTRUE\n"
                              "IncludeAttribute \tTRUE\n"
                              "IncludeOperation \tTRUE\n"
                              "location   \t(200,200)\n"
                              "font       \t")
               + kFont
               + QStringLiteral("\nlabel      \t(object ItemLabel\n"
                                "Parent_View \t@1\n"
                                "location   \t(83,119)\n"
                                "fill_color \t13434879\n"
                                "nlines     \t1\n"
                                "max_width  \t234\n"
                                "justify    \t0\n"
                                "label      \t")
               + PetalText::Quoted(name)
               + QStringLiteral(")\n"
                                "icon_style \t\"Icon\"\n"
                                "line_color \t3342489\n"
                                "fill_color \t13434879\n"
                                "quidu      \t")
               + PetalText::Quoted(quid)
               + QStringLiteral("\ncompartment \t(object Compartment\nParent_View \t") + ref(v)
               + QStringLiteral("\nlocation   \t(83,180)\nfont       \t") + kFont
               + QStringLiteral("\nicon_style \t\"Icon\"\n"
                                "fill_color \t13434879\n"
                                "anchor     \t2\n"
                                "nlines     \t2\n"
                                "max_width  \t231\n"
                                "justify    \t1)\n"
                                "width      \t252\n"
                                "height     \t186\n"
                                "annotation \t8\n"
                                "autoResize \tTRUE)");
    }

    // The association gets three roles: the named role with supplier a, then two $UNNAMED$ roles
    // with suppliers c and a. n names the association, and n+1 and n+2 name the two unnamed roles.
    void association(QString& classes, QString& views, int n, const QString& role, const QString& a, const QString& c)
    {
        const QString qa = quidOf_.value(a), qc = quidOf_.value(c);
        const QString q0 = quids_.Next(), q1 = quids_.Next(), q2 = quids_.Next(), qr = quids_.Next();
        const QString unnamed = QStringLiteral("$UNNAMED$");
        classes += QStringLiteral("(object Association ") + PetalText::Quoted(unnamed + QString::number(n))
                   + QStringLiteral("\nquid       \t") + PetalText::Quoted(q0)
                   + QStringLiteral("\nroles      \t(list role_list\n(object Role ") + PetalText::Quoted(role)
                   + QStringLiteral("\nquid       \t") + PetalText::Quoted(qr) + QStringLiteral("\nlabel      \t")
                   + PetalText::Quoted(role) + QStringLiteral("\nsupplier   \t")
                   + PetalText::Quoted(QStringLiteral("Logical View::") + a) + QStringLiteral("\nquidu      \t")
                   + PetalText::Quoted(qa)
                   + QStringLiteral("\nclient_cardinality \t(value cardinality \"1\")\nis_navigable \tTRUE)\n(object Role ")
                   + PetalText::Quoted(unnamed + QString::number(n + 1)) + QStringLiteral("\nquid       \t")
                   + PetalText::Quoted(q1) + QStringLiteral("\nsupplier   \t")
                   + PetalText::Quoted(QStringLiteral("Logical View::") + c) + QStringLiteral("\nquidu      \t")
                   + PetalText::Quoted(qc) + QStringLiteral(")\n(object Role ")
                   + PetalText::Quoted(unnamed + QString::number(n + 2)) + QStringLiteral("\nquid       \t")
                   + PetalText::Quoted(q2) + QStringLiteral("\nsupplier   \t")
                   + PetalText::Quoted(QStringLiteral("Logical View::") + a) + QStringLiteral("\nquidu      \t")
                   + PetalText::Quoted(qa) + QStringLiteral(")))\n");

        // Five view numbers per association, taken in this order from nextView_. This only works
        // because Run starts nextView_ past the class views.
        const int view = nextView_++, roleView1 = nextView_++, roleView2 = nextView_++, label1 = nextView_++,
                  label2 = nextView_++;
        // Both names passed the check in Run, so these lookups find the class view numbers
        // recorded there.
        const QString va = ref(viewOf_.value(a)), vc = ref(viewOf_.value(c));
        views += QStringLiteral("\n(object AssociationViewNew ") + PetalText::Quoted(unnamed + QString::number(n))
                 + QLatin1Char(' ') + ref(view)
                 + QStringLiteral("\n\t\tlocation   \t(739, 781)\n\t\tfont       \t") + kFont
                 + QStringLiteral("\n\t\tstereotype \tTRUE\n\t\tline_color \t3342489\n\t\tquidu      \t")
                 + PetalText::Quoted(q0) + QStringLiteral("\n\t\troleview_list \t(list RoleViews\n\t(object RoleView ")
                 + PetalText::Quoted(unnamed + QString::number(n + 1)) + QLatin1Char(' ') + ref(roleView1)
                 + QStringLiteral("\n\t\tParent_View \t") + ref(view)
                 + QStringLiteral("\n\t\tlocation   \t(367, 156)\n\t\tfont       \t") + kFont
                 + QStringLiteral("\n\t\tlabel      \t(object SegLabel ") + ref(label1)
                 + QStringLiteral("\n\t\tParent_View \t") + ref(roleView1)
                 + QStringLiteral("\n\t\tlocation   \t(630, 804)\n\t\tfont       \t") + kFont
                 + QStringLiteral("\n\t\thidden     \tTRUE\n\t\tanchor     \t1\n\t\tanchor_loc \t1\n\t\tnlines     \t1"
                                  "\n\t\tmax_width  \t309\n\t\tjustify    \t0\n\t\tlabel      \t\"\""
                                  "\n\t\tpctDist    \t-0.531011\n\t\theight     \t64\n\t\torientation \t1)"
                                  "\n\t\tstereotype \tTRUE\n\t\tline_color \t3342489\n\t\tquidu      \t")
                 + PetalText::Quoted(q1) + QStringLiteral("\n\t\tsupplier   \t") + va
                 + QStringLiteral("\n\t\tvertices   \t(list Points\n\t\t(739, 781)\n\t\t(901, 850))"
                                  "\n\t\tline_style \t0\n\t\tlabel      \t(object SegLabel ")
                 + ref(label2) + QStringLiteral("\n\t\tParent_View \t") + ref(roleView1)
                 + QStringLiteral("\n\t\tlocation   \t(904, 794)\n\t\tfont       \t") + kFont
                 + QStringLiteral("\n\t\tanchor     \t2\n\t\tanchor_loc \t1\n\t\tnlines     \t1\n\t\tmax_width  \t15"
                                  "\n\t\tjustify    \t0\n\t\tlabel      \t\"1\"\n\t\tpctDist    \t0.900000"
                                  "\n\t\theight     \t54\n\t\torientation \t0))\n\t(object RoleView ")
                 + PetalText::Quoted(unnamed + QString::number(n + 2)) + QLatin1Char(' ') + ref(roleView2)
                 + QStringLiteral("\n\t\tParent_View \t") + ref(view)
                 + QStringLiteral("\n\t\tlocation   \t(367, 156)\n\t\tstereotype \tTRUE\n\t\tline_color \t3342489"
                                  "\n\t\tquidu      \t")
                 + PetalText::Quoted(q2) + QStringLiteral("\n\t\tclient     \t") + ref(view)
                 + QStringLiteral("\n\t\tsupplier   \t") + vc
                 + QStringLiteral("\n\t\tvertices   \t(list Points\n\t\t(739, 781)\n\t\t(578, 712))"
                                  "\n\t\tline_style \t0)))");
    }

    const TKnowledgeBase& kb_;
    QuidMaker quids_;
    QHash<QString, QString> quidOf_; // template name: quid of the first template of that name
    QHash<QString, int> viewOf_;     // template name: its class view number
    int nextView_ = 1;
};

} // namespace

namespace MdlSkeleton {
QString Path()
{
    return ProgramFolder::Path(QStringLiteral("Dll/101.dlx"));
}
} // namespace MdlSkeleton

TFormatResult MDLText(const TKnowledgeBase& kb, const QString& skeleton, QString& text)
{
    // Both markers must appear at least once; otherwise nothing is generated and text is left as
    // it was.
    if (!skeleton.contains(MdlSkeleton::kClassesMarker) || !skeleton.contains(MdlSkeleton::kViewMarker))
        return TFormatResult::Fail(QStringLiteral("the model skeleton lacks the places for classes and views"));
    QString classes, views;
    TFormatResult result = TFormatResult::Success();
    try {
        // Notes go straight into the result, so a success can carry notes. A std::exception thrown
        // while writing becomes a failure with its message, and text stays untouched.
        Writer(kb).Run(classes, views, result.Notes);
    } catch (const std::exception& e) {
        return TFormatResult::Fail(QString::fromLocal8Bit(e.what()));
    }
    // The markers are filled in the skeleton only, in one pass: a name that happens to spell
    // a marker stays a name.
    text.clear();
    text.reserve(skeleton.size() + classes.size() + views.size());
    qsizetype from = 0;
    for (;;) {
        // Each pass takes whichever marker comes first from `from`: the skeleton "a<V>b<C>c" gives
        // "a" + views + "b" + classes + "c". Every occurrence is replaced, and inserted text is
        // never searched again.
        const qsizetype c = skeleton.indexOf(MdlSkeleton::kClassesMarker, from);
        const qsizetype v = skeleton.indexOf(MdlSkeleton::kViewMarker, from);
        if (c < 0 && v < 0)
            break;
        const bool isClasses = c >= 0 && (v < 0 || c < v);
        const qsizetype at = isClasses ? c : v;
        text += QStringView(skeleton).mid(from, at - from);
        text += isClasses ? classes : views;
        from = at + (isClasses ? MdlSkeleton::kClassesMarker : MdlSkeleton::kViewMarker).size();
    }
    // The skeleton after the last marker, or all of it if the loop found none.
    text += QStringView(skeleton).mid(from);
    return result;
}

TFormatResult SaveToMDLFile(const TKnowledgeBase& kb, const QString& fName, const QString& skeleton)
{
    QString model = skeleton;
    // An empty skeleton argument means the default file from MdlSkeleton::Path is read.
    if (model.isEmpty()) {
        QFile f(MdlSkeleton::Path());
        if (!f.open(QIODevice::ReadOnly))
            return TFormatResult::Fail(LS(QStringLiteral("Cannot read the file")) + QLatin1Char(' ') + MdlSkeleton::Path()
                                       + QStringLiteral(": ") + f.errorString());
        model = TextFile::Decode(f.readAll());
    }
    QString text;
    TFormatResult made = MDLText(kb, model, text);
    if (!made)
        return made;
    // Line ends as Rose writes them.
    if (TFormatResult written = ExportFiles::Write(fName, ExportFiles::CrLfText(text)); !written)
        return written;
    // The MDLText result is returned rather than the write result, so notes about skipped
    // associations reach the caller after a successful write.
    return made;
}
