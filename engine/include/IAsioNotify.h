#pragma once
// Told by engine 0 about every change of its ASIO and processing state; the program implements
// it (the VST view). Called on the thread that calls the engine facade, never from an audio
// thread. Answers other than OnDriverLoading's are ignored.
class IAsioNotify
{
public:
    // Before a driver is opened; buffer size as asked, 0 for the driver's preferred size.
    // 0 cancels the load.
    virtual int OnDriverLoading(const char* pszDriverName, int nBufferSize) = 0;
    // After a successful load, the ASIO nodes built or refreshed.
    virtual int OnDriverLoaded() = 0;
    virtual int OnDriverUnloaded() = 0;
    virtual int OnAsioStarted() = 0;
    // Before streaming stops.
    virtual int OnAsioStopping() = 0;
    virtual int OnEffectStarted() = 0;
    // Before the engine waits for the audio block in progress.
    virtual int OnEffectStopping() = 0;
    // The window position of the canvas origin, where the ASIO nodes are placed from.
    virtual void GetViewOrigin(int* pX, int* pY) = 0;
};
