#pragma once
// What engine 0 keeps of its ASIO side: the ASIO host, whether streaming was started, and the
// audio work thread that the ASIO host hands blocks to. The engine facade owns it and deletes
// the host; the work thread is the facade's too.
class CSpecAsioHost;
class CWorkThread;

class CAsioManage
{
public:
    CAsioManage() : m_pAsioHost(nullptr), m_bStarted(0), m_pWorkThread(nullptr) {}

    CSpecAsioHost* m_pAsioHost;
    int m_bStarted;
    CWorkThread* m_pWorkThread;
};
