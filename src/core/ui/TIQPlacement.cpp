/*
 * Watches a window through an event filter, restoring its size and state on the first show and
 * saving them when the program hides it. Restore() and Save() go through a registry key and do
 * nothing while the object is inactive or its window is gone. m_restored links the two: it stops a
 * second automatic restore and holds back automatic saving until a restore was attempted.
 */
#include "core/ui/TIQPlacement.h"

#include "core/model/TRegistry.h"
#include "core/model/TWindowPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QScreen>
#include <QWindow>

namespace {
// The result can still be null when no screen is present, which both callers check.
QScreen* screenOf(QWidget* w) {
    QScreen* s = w->screen();
    return s ? s : QGuiApplication::primaryScreen();
}
} // namespace

TIQPlacement::TIQPlacement(QWidget* owner, const QString& registryRoot, const QString& regKey)
    : QObject(owner), m_owner(owner), m_registryRoot(registryRoot), m_regKey(regKey) {
    owner->installEventFilter(this);
}

void TIQPlacement::Restore() {
    // Set before the early returns, so an attempt counts even when inactive. A caller that
    // restores before showing the window also prevents the Show event from doing it again.
    m_restored = true;
    if (!m_active || !m_owner)
        return;
    QScreen* screen = screenOf(m_owner);
    if (!screen)
        return;
    TRegistry reg(m_registryRoot, m_regKey);
    TWindowPlacement p;
    const int ppi = qRound(screen->logicalDotsPerInch());
    if (p.Read(reg, screen->size(), ppi)) {
        const QRect r = p.NormalRect();
        // An empty stored rectangle is skipped, since it would leave the window without a visible
        // area.
        if (r.width() > 0 && r.height() > 0)
            m_owner->setGeometry(r);
    }
    switch (TWindowPlacement::StateForShowCmd(p.ShowCmd)) {
    case TWindowPlacement::StateNormal:
        // Just the minimized and maximized bits are changed; other state bits, such as full
        // screen, stay as they are.
        m_owner->setWindowState(m_owner->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
        break;
    case TWindowPlacement::StateMinimized:
        m_owner->setWindowState((m_owner->windowState() & ~Qt::WindowMaximized) | Qt::WindowMinimized);
        break;
    case TWindowPlacement::StateMaximized:
        m_owner->setWindowState((m_owner->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
        break;
    case TWindowPlacement::StateUnchanged:
        break;
    }
}

void TIQPlacement::Save() {
    if (!m_active || !m_owner)
        return;
    QScreen* screen = screenOf(m_owner);
    if (!screen)
        return;
    TWindowPlacement p;
    const Qt::WindowStates state = m_owner->windowState();
    // An MDI window's placement is that of its frame inside the work area.
    QWidget* frame = m_owner;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(m_owner->parentWidget()))
        frame = sub;
    // For a maximized window this gives the size it returns to, not the size of the screen. The
    // current geometry stands in when Qt has no valid normal one.
    p.SetNormalRect(frame->normalGeometry().isValid() ? frame->normalGeometry() : frame->geometry());
    if (state & Qt::WindowMaximized)
        p.ShowCmd = TWindowPlacement::ShowMaximized;
    else if (state & Qt::WindowMinimized)
        p.ShowCmd = TWindowPlacement::ShowMinimized;
    else
        p.ShowCmd = TWindowPlacement::ShowNormal;
    if ((state & Qt::WindowMinimized) && frame != m_owner)
        p.Flags |= 1;
    p.PixelsPerInch = qRound(screen->logicalDotsPerInch());
    TRegistry reg(m_registryRoot, m_regKey);
    p.Write(reg, screen->size());
}

bool TIQPlacement::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_owner) {
        if (event->type() == QEvent::Show && !m_restored)
            Restore();
        else if (event->type() == QEvent::Close)
            ; // the window may still refuse to close; its hiding is what counts
        else if (event->type() == QEvent::Hide && !event->spontaneous() && m_restored)
            Save();
    }
    // The filter just observes: the base class returns false, so the window still receives its
    // events.
    return QObject::eventFilter(watched, event);
}
