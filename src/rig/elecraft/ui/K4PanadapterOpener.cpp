/*
 * Keeps one bridge object per radio number in a process-wide map and opens or closes that radio's
 * panadapter windows through it. openK4Panadapter() makes sure the bridge belongs to the engine it
 * was given before it toggles a window. From then on engine reports fan out to the large windows,
 * and window input goes to the engine. closeK4Panadapters() undoes both, windows first.
 */
#include "rig/elecraft/ui/K4PanadapterOpener.h"

#include <QPointer>

#include <map>
#include <memory>

#include "rig/elecraft/K4Engine.h"
#include "rig/elecraft/K4PanadapterView.h"
#include "rig/scope/ui/K4PanadapterWindows.h"

namespace tvk::rig::elecraft::ui {

namespace {

namespace sui = scope::ui;

// One per radio: passes the engine's markers to whichever large windows are
// open, and the windows' clicks, wheel and centring back to the engine.
class K4PanadapterBridge final : public K4PanadapterView, public sui::WinK4_Panadapter_Delegate {
public:
    explicit K4PanadapterBridge(K4Engine &engine) : m_engine(&engine), m_trx(engine.trxNumber())
    {
        // Both directions are registered here and undone in the destructor. The radio number is
        // copied into m_trx, so the windows can be released even when the engine is already gone.
        engine.addPanadapterView(this);
        sui::setK4PanadapterOwner(m_trx, this);
    }
    ~K4PanadapterBridge() override
    {
        sui::setK4PanadapterOwner(m_trx, nullptr);
        if (m_engine)
            m_engine->removePanadapterView(this);
    }
    // Compares the object, not the radio number: a second engine with the same number fails the
    // test, and so does a deleted one, because the QPointer is then null.
    bool serves(const K4Engine &engine) const { return m_engine == &engine; }

    void newVfoQrg_A(double v) override { each([v](sui::WinK4_Panadapter *w) { w->newVfoQrg_A(v); }); }
    void newVfoQrg_B(double v) override { each([v](sui::WinK4_Panadapter *w) { w->newVfoQrg_B(v); }); }
    void newRit_A(double v) override { each([v](sui::WinK4_Panadapter *w) { w->newRit_A(v); }); }
    void newRit_B(double v) override { each([v](sui::WinK4_Panadapter *w) { w->newRit_B(v); }); }
    void newCenterFrq_A(double v) override { each([v](sui::WinK4_Panadapter *w) { w->newCenterFrq_A(v); }); }
    void newCenterFrq_B(double v) override { each([v](sui::WinK4_Panadapter *w) { w->newCenterFrq_B(v); }); }
    void newBandWidth_A(double v) override { each([v](sui::WinK4_Panadapter *w) { w->newBandWidth_A(v); }); }
    void newBandWidth_B(double v) override { each([v](sui::WinK4_Panadapter *w) { w->newBandWidth_B(v); }); }
    void newSideBand_A(int c) override { each([c](sui::WinK4_Panadapter *w) { w->newSideBand_A(c); }); }
    void newSideBand_B(int c) override { each([c](sui::WinK4_Panadapter *w) { w->newSideBand_B(c); }); }
    void setCenterMode(bool on) override { each([on](sui::WinK4_Panadapter *w) { w->setCenterMode(on); }); }

    void frequencySet_A(double kHz) override { if (m_engine) m_engine->frequencySet_A(kHz); }
    void frequencySet_B(double kHz) override { if (m_engine) m_engine->frequencySet_B(kHz); }
    void mainScrolledUpDn(float d) override { if (m_engine) m_engine->mainScrolledUpDn(d); }
    void subScrolledUpDn(float d) override { if (m_engine) m_engine->subScrolledUpDn(d); }
    void centerMainScopeAt(double kHz) override { if (m_engine) m_engine->centerMainScopeAt(kHz); }
    void centerSubScopeAt(double kHz) override { if (m_engine) m_engine->centerSubScopeAt(kHz); }

private:
    // The list of large windows is fetched on each call, so a report also reaches windows opened
    // since the last one and does nothing when there is none.
    template <typename F>
    void each(F f) const
    {
        for (sui::WinK4_Panadapter *w : sui::k4LargePanadapters(m_trx))
            f(w);
    }
    QPointer<K4Engine> m_engine;
    const int m_trx;
};

// Left to the end of the process on purpose: the windows they talk to are
// gone by then.
std::map<int, std::unique_ptr<K4PanadapterBridge>> &bridges()
{
    static auto *all = new std::map<int, std::unique_ptr<K4PanadapterBridge>>;
    return *all;
}

} // namespace

bool openK4Panadapter(K4Engine &engine, int stream)
{
    auto &bridge = bridges()[engine.trxNumber()];
    // A new engine of the same radio (the model was changed) takes over.
    if (!bridge || !bridge->serves(engine)) {
        // Assigning the new bridge directly would build it first and destroy the old one
        // afterwards, and that destructor would set the radio's owner back to null.
        bridge.reset();  // the old one lets go of the windows first
        bridge = std::make_unique<K4PanadapterBridge>(engine);
    }
    sui::toggleK4Panadapter(stream, engine.trxNumber());
    return sui::isK4PanadapterOpen(stream, engine.trxNumber());
}

void closeK4Panadapters(int trxNumber)
{
    // The bridge is still registered while the windows shut down. A radio number without an entry
    // makes erase() do nothing.
    sui::shutdownK4Panadapters(trxNumber);
    bridges().erase(trxNumber);
}

} // namespace tvk::rig::elecraft::ui
