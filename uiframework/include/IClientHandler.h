#pragma once
// The web engine's callbacks as the framework's compact build implements them: title and address
// changes are for the implementer; the load notifications do nothing and the queries answer
// false unless a derived class says otherwise.
#include <wke.h>

class IClientHandler : public wke::IClientHandler
{
public:
    void onLoadFinish(const wkeString, bool) override {}
    void onDocumentReady() override {}
    void onLoadFailed(const wkeString) override {}
    void onNewWindow(const wkeString, bool* open) override { Refuse(open); }
    void onNavigation(const wkeString, bool* cancel) override { Refuse(cancel); }
    void onConsoleMessage(const wkeString, bool* handled) override { Refuse(handled); }

protected:
    ~IClientHandler() = default;

private:
    static void Refuse(bool* answer)
    {
        if (answer)
            *answer = false;
    }
};
