#include "gui/visual/InterfaceHelper.h"

#include "util/Initials.h"
#include "util/LibraryProc.h"
#include "util/Messages.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <climits>
#include <memory>

namespace {

const char* const kTagProperty = "tag";

void setBackground(QWidget* w, int colour)
{
    if (colour == TColors::None)
        return;
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, TColors::ToQColor(colour));
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

// Runs a factory; any failure gives `fallback`.
template <class F, class R>
R guarded(F&& make, R fallback)
{
    try {
        return make();
    } catch (...) {
        return fallback;
    }
}

// The height of a word-wrapped text in `width` pixels, at least one line.
int wrappedHeight(const QLabel& l, int width)
{
    return std::max(l.heightForWidth(width), l.fontMetrics().height());
}

} // namespace

void TInterfaceHelper::SetTag(QObject* o, int tag)
{
    if (o)
        o->setProperty(kTagProperty, tag);
}

int TInterfaceHelper::Tag(const QObject* o)
{
    return o ? o->property(kTagProperty).toInt() : 0;
}

int TInterfaceHelper::CaptionHeight(const QWidget* owner, const QString& caption, int panelWidth, bool bold)
{
    QLabel probe;
    QFont f = owner ? owner->font() : probe.font();
    f.setBold(bold);
    probe.setFont(f);
    probe.setWordWrap(true);
    probe.setText(QString(caption).replace(QLatin1Char('_'), QLatin1Char(' ')));
    return wrappedHeight(probe, std::max(1, panelWidth - 10)) + 10;
}

TPanel* TInterfaceHelper::CreatePanel(int top, int left, int height, int width, QWidget* owner, int tag,
                                      TAlign align, int colour, int border, const QString& caption,
                                      bool boldCaption) const
{
    if (!owner)
        return nullptr;
    return guarded([&]() -> TPanel* {
        auto* p = new TPanel(owner); // owned by owner
        SetTag(p, tag);
        setBackground(p, colour);
        p->setFrameStyle(border == 1 ? (QFrame::Box | QFrame::Sunken) : QFrame::NoFrame);
        if (boldCaption) {
            QFont f = p->font();
            f.setBold(true);
            p->setFont(f);
        }
        p->SetCaption(caption);
        p->move(left, top);
        if (width != 0)
            p->resize(width, p->height());
        if (height != 0)
            p->resize(p->width(), height);
        ApplyAlignment(p, align);
        if (height == 0) {
            p->resize(p->width(), CaptionHeight(p, caption, p->width(), boldCaption));
            ApplyAlignment(p, align);
        }
        p->show();
        return p;
    }, static_cast<TPanel*>(nullptr));
}

int TInterfaceHelper::CreateLabel(QWidget* owner, const QString& text, int top, int left, int width, int fontColour,
                                  int backColour, int fontStyle, QLabel** created) const
{
    if (created)
        *created = nullptr;
    if (!owner)
        return top;
    return guarded([&]() -> int {
        auto* l = new QLabel(owner); // owned by owner
        SetTag(l, -1);
        QFont f = l->font();
        f.setBold(fontStyle & fsBold);
        f.setItalic(fontStyle & fsItalic);
        f.setUnderline(fontStyle & fsUnderline);
        f.setStrikeOut(fontStyle & fsStrikeOut);
        l->setFont(f);
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, TColors::ToQColor(fontColour));
        l->setPalette(pal);
        setBackground(l, backColour);
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        l->setText(text);
        l->setGeometry(left, top, width, wrappedHeight(*l, width));
        l->show();
        if (created)
            *created = l;
        return top + l->height() + 3;
    }, top);
}

QPushButton* TInterfaceHelper::CreateButton(QWidget* owner, const QString& caption, int width, int left, int top) const
{
    if (!owner)
        return nullptr;
    return guarded([&]() -> QPushButton* {
        auto* b = new QPushButton(caption, owner); // owned by owner
        b->setGeometry(left, top, width, b->sizeHint().height());
        b->show();
        return b;
    }, static_cast<QPushButton*>(nullptr));
}

namespace {

// Makes an input control of its natural height at (left, top), lets `configure` set it
// up, and gives top + its height; without an owner or on failure, top.
template <class W, class Configure>
int makeInput(QWidget* owner, int top, int left, int width, W** created, Configure&& configure)
{
    if (created)
        *created = nullptr;
    if (!owner)
        return top;
    return guarded([&]() -> int {
        auto* w = new W(owner); // owned by owner
        configure(*w);
        w->setGeometry(left, top, width, w->sizeHint().height());
        w->show();
        if (created)
            *created = w;
        return top + w->height();
    }, top);
}

} // namespace

int TInterfaceHelper::CreateEdit(QWidget* owner, int top, const QString& hint, int width, int left,
                                 QLineEdit** created) const
{
    return makeInput(owner, top, left, width, created, [&](QLineEdit& e) { e.setToolTip(hint); });
}

int TInterfaceHelper::CreateSpinEdit(QWidget* owner, int top, const QString& text, int width, int left,
                                     QSpinBox** created) const
{
    return makeInput(owner, top, left, width, created, [&](QSpinBox& s) {
        s.setRange(INT_MIN, INT_MAX);
        s.setValue(text.trimmed().toInt());
    });
}

int TInterfaceHelper::CreateComboBox(QWidget* owner, int top, const QString& hint, int width, int left,
                                     QComboBox** created) const
{
    return makeInput(owner, top, left, width, created, [&](QComboBox& c) {
        c.setEditable(true);
        c.setToolTip(hint);
    });
}

int TInterfaceHelper::CreateMemo(QWidget* panel, int top, const QString& hint, int left, QPlainTextEdit** created) const
{
    if (created)
        *created = nullptr;
    if (!panel)
        return top;
    return guarded([&]() -> int {
        auto* m = new QPlainTextEdit(panel); // owned by panel
        m->setToolTip(hint);
        // The memo's usual height: about five lines.
        m->setGeometry(left, top, std::max(0, panel->width() - left - 25), 89);
        m->show();
        if (created)
            *created = m;
        return top + m->height();
    }, top);
}

QComboBox* TInterfaceHelper::CreateStyledComboBox(QWidget* owner, int top, const QString& hint, int width, int left) const
{
    QComboBox* c = nullptr;
    makeInput(owner, top, left, width, &c, [&](QComboBox& box) {
        box.setEditable(false);
        box.setToolTip(hint);
    });
    return c;
}

QLabel* TInterfaceHelper::CreatePicture(QWidget* owner, int top, TAlign align, const QList<QPixmap>& images, int index,
                                        int width, int left) const
{
    if (!owner || index < 0 || index >= images.size())
        return nullptr;
    return guarded([&]() -> QLabel* {
        auto* p = new QLabel(owner); // owned by owner
        p->setPixmap(images.at(index));
        // Sized to the image, like any auto-sized picture; the width only matters for an
        // empty image.
        const QSize s = images.at(index).isNull() ? QSize(width, 0) : images.at(index).size();
        p->setGeometry(left, top, s.width(), s.height());
        ApplyAlignment(p, align);
        p->show();
        return p;
    }, static_cast<QLabel*>(nullptr));
}

QFrame* TInterfaceHelper::CreateLine(QWidget* owner, int top, int left, int width, int height) const
{
    if (!owner)
        return nullptr;
    return guarded([&]() -> QFrame* {
        auto* l = new QFrame(owner); // owned by owner
        l->setFrameShape(width >= height ? QFrame::HLine : QFrame::VLine);
        l->setFrameShadow(QFrame::Sunken);
        l->setGeometry(left, top, width, height);
        l->show();
        return l;
    }, static_cast<QFrame*>(nullptr));
}

TPanel* TInterfaceHelper::CreateWaitingPanel(QWidget* window) const
{
    if (!window)
        return nullptr;
    return guarded([&]() -> TPanel* {
        auto* p = new TPanel(window); // owned by window
        QFont f = p->font();
        f.setPointSize(10);
        p->setFont(f);
        p->setFrameStyle(QFrame::Panel | QFrame::Raised);
        p->setAutoFillBackground(true);
        p->SetCaption(LS(QStringLiteral("Please,wait")) + QStringLiteral(" (0%)"));
        const QSize hint = p->sizeHint();
        p->setGeometry(window->width() / 2 - 100, window->height() / 2, std::max(200, hint.width() + 20),
                       std::max(40, hint.height() + 10));
        p->show();
        p->raise();
        return p;
    }, static_cast<TPanel*>(nullptr));
}

int TInterfaceHelper::FreeChildren(QWidget* container)
{
    if (!container)
        return 0;
    try {
        for (QWidget* c : container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            std::unique_ptr<QWidget>(c).reset();
        return 0;
    } catch (...) {
        Messages::Show(TMessageKind::Error,
                       LS(QStringLiteral("Ошибка в процессе освобождения памяти занятой объектами схемы")));
        return -1;
    }
}

QString TInterfaceHelper::Initials(const QString& name)
{
    return ::Initials(name);
}

int TInterfaceHelper::GetProc(QLibrary* library, const char* name, QFunctionPointer& proc, QString* error)
{
    return GetLibraryProc(library, name, proc, error);
}
