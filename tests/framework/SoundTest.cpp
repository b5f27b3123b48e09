/*
 * Tests the sound object CQVPub without a sound card. SetDirectSoundCreate puts in a fake device
 * whose buffers only record what is done to them and go on playing until a test ends them. The
 * fixture supplies the main window and a small wave file; the tests then request sounds and look
 * into the CDSSound entries and the global counters. Music goes another way: MIDI commands are
 * caught as text by a recording sender, while the MP3 calls are checked by their return values.
 */
#include <afxwin.h>

#include <string>
#include <vector>

#include "QVPub.h"
#include "QuonGTest.h"
#include "TestPaths.h"

namespace {

// A DirectSound stand-in: buffers that play until the test ends them.
int g_nLiveBuffers = 0;
// Counts devices successfully created; SetUp resets it, so a test can tell whether a device was
// opened at all.
int g_nCreated = 0;
bool g_bFailCreate = false;

// Holds its sample memory, play state and last set position as public members for the tests to
// read. Methods that return E_NOTIMPL leave their output arguments untouched.
class CFakeBuffer : public IDirectSoundBuffer
{
public:
    // Counts itself in here and out in the destructor, so g_nLiveBuffers returns to 0 only when
    // each buffer has lost its last reference.
    CFakeBuffer(DWORD dwBytes, DWORD dwFlags) : m_data(dwBytes), m_dwCreateFlags(dwFlags) { ++g_nLiveBuffers; }
    virtual ~CFakeBuffer() { --g_nLiveBuffers; }
    HRESULT WINAPI QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG WINAPI AddRef() override { return ++m_nRef; }
    ULONG WINAPI Release() override
    {
        // The count is kept in a local because the object may be gone by the return.
        ULONG n = --m_nRef;
        if (n == 0)
            delete this;
        return n;
    }
    HRESULT WINAPI GetCaps(LPDSBCAPS) override { return E_NOTIMPL; }
    HRESULT WINAPI GetCurrentPosition(LPDWORD, LPDWORD) override { return E_NOTIMPL; }
    HRESULT WINAPI GetFormat(LPWAVEFORMATEX, DWORD, LPDWORD) override { return E_NOTIMPL; }
    HRESULT WINAPI GetVolume(LPLONG) override { return E_NOTIMPL; }
    HRESULT WINAPI GetPan(LPLONG) override { return E_NOTIMPL; }
    HRESULT WINAPI GetFrequency(LPDWORD) override { return E_NOTIMPL; }
    HRESULT WINAPI GetStatus(LPDWORD pdw) override
    {
        *pdw = m_bPlaying ? DSBSTATUS_PLAYING | (m_bLooping ? DSBSTATUS_LOOPING : 0) : 0;
        return DS_OK;
    }
    HRESULT WINAPI Initialize(LPDIRECTSOUND, LPCDSBUFFERDESC) override { return E_NOTIMPL; }
    // Ignores the offset and hands out the start of the buffer as one piece, with an empty second
    // piece. The caller must not ask for more bytes than the buffer was created with.
    HRESULT WINAPI Lock(DWORD, DWORD n, LPVOID* pp1, LPDWORD pn1, LPVOID* pp2, LPDWORD pn2, DWORD) override
    {
        *pp1 = m_data.data();
        *pn1 = n;
        *pp2 = nullptr;
        *pn2 = 0;
        return DS_OK;
    }
    HRESULT WINAPI Play(DWORD, DWORD, DWORD dwFlags) override
    {
        m_bPlaying = true;
        m_bLooping = (dwFlags & DSBPLAY_LOOPING) != 0;
        return DS_OK;
    }
    // Records the position only; it does not change the playing state, just as Stop does not
    // rewind. Stopping and rewinding can therefore be checked separately.
    HRESULT WINAPI SetCurrentPosition(DWORD dw) override
    {
        m_dwPosition = dw;
        return DS_OK;
    }
    HRESULT WINAPI SetFormat(LPCWAVEFORMATEX) override { return E_NOTIMPL; }
    HRESULT WINAPI SetVolume(LONG) override { return E_NOTIMPL; }
    HRESULT WINAPI SetPan(LONG) override { return E_NOTIMPL; }
    HRESULT WINAPI SetFrequency(DWORD) override { return E_NOTIMPL; }
    HRESULT WINAPI Stop() override
    {
        m_bPlaying = false;
        return DS_OK;
    }
    // Nothing to copy back, as Lock gave out the buffer's own memory.
    HRESULT WINAPI Unlock(LPVOID, DWORD, LPVOID, DWORD) override { return DS_OK; }
    HRESULT WINAPI Restore() override { return DS_OK; }

    std::vector<BYTE> m_data;
    DWORD m_dwCreateFlags;
    // The creator holds the first reference, so one Release without any AddRef deletes the object.
    ULONG m_nRef = 1;
    bool m_bPlaying = false;
    bool m_bLooping = false;
    // Starts at a value other than 0, so that a rewind to 0 can be seen.
    DWORD m_dwPosition = 99;
};

class CFakeDirectSound : public IDirectSound
{
public:
    virtual ~CFakeDirectSound() = default;
    HRESULT WINAPI QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG WINAPI AddRef() override { return ++m_nRef; }
    ULONG WINAPI Release() override
    {
        ULONG n = --m_nRef;
        if (n == 0)
            delete this;
        return n;
    }
    HRESULT WINAPI CreateSoundBuffer(LPCDSBUFFERDESC pDesc, LPLPDIRECTSOUNDBUFFER pp, IUnknown*) override
    {
        *pp = new CFakeBuffer(pDesc->dwBufferBytes, pDesc->dwFlags);
        return DS_OK;
    }
    HRESULT WINAPI GetCaps(LPDSCAPS) override { return E_NOTIMPL; }
    // The copy has the size and creation flags of the original but its own zeroed memory and its
    // own play state. The cast relies on p having come from this fake device.
    HRESULT WINAPI DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER p, LPLPDIRECTSOUNDBUFFER pp) override
    {
        CFakeBuffer* pOriginal = static_cast<CFakeBuffer*>(p);
        *pp = new CFakeBuffer((DWORD)pOriginal->m_data.size(), pOriginal->m_dwCreateFlags);
        return DS_OK;
    }
    HRESULT WINAPI SetCooperativeLevel(HWND, DWORD dwLevel) override
    {
        m_dwLevel = dwLevel;
        return DS_OK;
    }
    HRESULT WINAPI Compact() override { return DS_OK; }
    HRESULT WINAPI GetSpeakerConfig(LPDWORD) override { return E_NOTIMPL; }
    HRESULT WINAPI SetSpeakerConfig(DWORD) override { return E_NOTIMPL; }
    HRESULT WINAPI Initialize(LPCGUID) override { return DS_OK; }

    ULONG m_nRef = 1;
    DWORD m_dwLevel = 0;
};

HRESULT WINAPI FakeCreate(LPCGUID, LPDIRECTSOUND* pp, LPUNKNOWN)
{
    // Fails before counting and without writing the output pointer.
    if (g_bFailCreate)
        return DSERR_NODRIVER;
    ++g_nCreated;
    *pp = new CFakeDirectSound;
    return DS_OK;
}

// Builds a complete wave file in memory and writes it in one go. Only the format tag varies, so a
// file with another tag differs from a playable one in nothing else.
std::string WriteWave(const std::string& path, WORD wTag)
{
    const BYTE data[16] = {};
    // One channel of 16 bits gives 2 bytes a sample, and 8000 samples a second give 16000 bytes.
    // The members fall on their natural alignment, so the struct is exactly the 16 bytes of a PCM
    // format chunk.
    struct { WORD tag, channels; DWORD rate, bytes; WORD align, bits; } fmt = {wTag, 1, 8000, 16000, 2, 16};
    std::string body = "WAVEfmt ";
    DWORD n = sizeof(fmt);
    body.append((const char*)&n, 4).append((const char*)&fmt, sizeof(fmt)).append("data");
    n = sizeof(data);
    body.append((const char*)&n, 4).append((const char*)data, sizeof(data));
    std::string file = "RIFF";
    // The RIFF size counts what follows it: 8 + 4 + 16 + 4 + 4 + 16 = 52 bytes, in a file of 60.
    n = (DWORD)body.size();
    file.append((const char*)&n, 4).append(body);
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD nWritten = 0;
    WriteFile(h, file.data(), (DWORD)file.size(), &nWritten, nullptr);
    CloseHandle(h);
    return path;
}

// The MCI commands sent, with their notification window. (Wine's sequencer without a MIDI device
// blocks on "close", so the tests never send real MCI commands.)
std::vector<std::pair<std::string, HWND>> g_mci;
// Returns 0, the MCI success code, so the caller carries on to its next command. The list is not
// cleared between tests.
MCIERROR WINAPI RecordMci(LPCSTR pszCommand, LPSTR, UINT, HWND hNotify)
{
    g_mci.emplace_back(pszCommand, hNotify);
    return 0;
}

// An unchecked cast, valid only while the fake device makes the buffers.
CFakeBuffer* Buffer(LPDIRECTSOUNDBUFFER p)
{
    return static_cast<CFakeBuffer*>(p);
}

// Counts the first buffer and its duplicates; m_pBuffer must not be null.
int PlayingCopies(CDSSound* pSound)
{
    int n = Buffer(pSound->m_pBuffer)->m_bPlaying ? 1 : 0;
    for (LPDIRECTSOUNDBUFFER p : pSound->m_pDuplicates)
        n += Buffer(p)->m_bPlaying ? 1 : 0;
    return n;
}

// Lets the sound run out as if by itself. CQVPub is not told and has to find out from the buffer
// status.
void FinishAll(CDSSound* pSound)
{
    Buffer(pSound->m_pBuffer)->m_bPlaying = false;
    for (LPDIRECTSOUNDBUFFER p : pSound->m_pDuplicates)
        Buffer(p)->m_bPlaying = false;
}

class SoundTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Must be in place before a test makes its first sound request, or the fake would not be
        // used.
        SetDirectSoundCreate(FakeCreate);
        g_bFailCreate = false;
        g_nCreated = 0;
        AfxSetCurrentThread(&m_thread);
        ASSERT_TRUE(m_main.CreateEx(0, AfxRegisterWndClass(0), "m", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
        m_thread.m_pMainWnd = &m_main;
        m_folder = quontest::ScratchFolder("sounds");
        m_strClick = WriteWave(m_folder + "\\click.wav", WAVE_FORMAT_PCM);
    }
    void TearDown() override
    {
        // Cleared before the window is destroyed, because MFC posts a quit message when a thread's
        // main window goes.
        m_thread.m_pMainWnd = nullptr;
        m_main.DestroyWindow();
        AfxSetCurrentThread(nullptr);
        SetDirectSoundCreate(nullptr);
    }

    CWinThread m_thread;
    CWnd m_main;
    std::string m_folder;
    std::string m_strClick;
};

TEST_F(SoundTest, NineCopiesSoundAtOnceAndTheTenthIsDropped)
{
    {
        // The inner block ends the object's life before the live buffers are counted.
        CQVPub pub;
        // No buffer finishes during the loop, so each request finds the earlier copies still
        // playing. Nine sound, the first buffer and eight duplicates, and the tenth request adds
        // nothing.
        for (int i = 0; i < 10; ++i)
            pub.DSPlaySoundFile(m_strClick.c_str());
        ASSERT_EQ(1, pub.GetSoundCount());
        CDSSound* pSound = pub.FindSound(m_strClick.c_str());
        ASSERT_NE(nullptr, pSound);
        EXPECT_EQ(1, g_nCreated);
        EXPECT_EQ(9, PlayingCopies(pSound));
        EXPECT_EQ(DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN | DSBCAPS_CTRLFREQUENCY, Buffer(pSound->m_pBuffer)->m_dwCreateFlags);
        // The 16 data bytes that WriteWave stores, without the headers.
        EXPECT_EQ(16u, Buffer(pSound->m_pBuffer)->m_data.size());
        // Found again by name, ignoring case.
        CString strUpper(m_strClick.c_str());
        strUpper.MakeUpper();
        EXPECT_EQ(pSound, pub.FindSound(strUpper));
        EXPECT_EQ(9 * 1, PlayingCopies(pSound));
    }
    EXPECT_EQ(0, g_nLiveBuffers);  // the destructor released every buffer
}

TEST_F(SoundTest, FinishedSoundsGoAtTheNextRequestAndLoopsStayUntilStopped)
{
    CQVPub pub;
    std::string strLoop = WriteWave(m_folder + "\\loop.wav", WAVE_FORMAT_PCM);
    pub.DSLoopSoundFile(strLoop.c_str());
    pub.DSPlaySoundFile(m_strClick.c_str());
    ASSERT_EQ(2, pub.GetSoundCount());
    CDSSound* pLoop = pub.FindSound(strLoop.c_str());
    EXPECT_TRUE(Buffer(pLoop->m_pBuffer)->m_bLooping);
    // Changes only the buffers; the entry stays until the next request removes it.
    FinishAll(pub.FindSound(m_strClick.c_str()));

    pub.DSPlaySoundRes(7);  // any request cleans up first
    EXPECT_EQ(nullptr, pub.FindSound(m_strClick.c_str()));
    EXPECT_EQ(pLoop, pub.FindSound(strLoop.c_str()));
    ASSERT_NE(nullptr, pub.FindSound(CQVPub::ResourceSoundName(7)));
    EXPECT_EQ(2, pub.GetSoundCount());

    LPDIRECTSOUNDBUFFER pLoopBuffer = pLoop->m_pBuffer;
    // An extra reference keeps the buffer readable after the stop has removed the sound. pLoop
    // itself must not be used from then on.
    pLoopBuffer->AddRef();
    pub.DSStopSoundFile(strLoop.c_str());
    EXPECT_FALSE(Buffer(pLoopBuffer)->m_bPlaying);
    EXPECT_EQ(0u, Buffer(pLoopBuffer)->m_dwPosition);
    pLoopBuffer->Release();
    pub.DSStopSoundRes(7);
    EXPECT_EQ(0, pub.GetSoundCount());
    // Counted while pub still exists, so the stops released the buffers, not the destructor.
    EXPECT_EQ(0, g_nLiveBuffers);
}

TEST_F(SoundTest, UnreadableOrNonPcmWavesAndAMissingDeviceLeaveNothing)
{
    CQVPub pub;
    std::string strFloat = WriteWave(m_folder + "\\float.wav", 3);
    pub.DSPlaySoundFile(strFloat.c_str());
    pub.DSPlaySoundFile((m_folder + "\\missing.wav").c_str());
    pub.DSPlaySoundRes(8);  // no such resource
    EXPECT_EQ(0, pub.GetSoundCount());
    // Set only now, so the three requests above failed because of their wave and not the device.
    // The click file is readable and fails for the device alone.
    g_bFailCreate = true;
    pub.DSPlaySoundFile(m_strClick.c_str());
    EXPECT_EQ(0, pub.GetSoundCount());
    EXPECT_EQ(0, g_nLiveBuffers);
}

TEST_F(SoundTest, WithoutAMainWindowAKnownSoundIsDropped)
{
    CQVPub pub;
    pub.DSPlaySoundFile(m_strClick.c_str());
    ASSERT_EQ(1, pub.GetSoundCount());
    m_thread.m_pMainWnd = nullptr;
    // The request removes the known entry instead of playing it, so the next one starts from an
    // empty list.
    pub.DSPlaySoundFile(m_strClick.c_str());
    EXPECT_EQ(0, pub.GetSoundCount());
    // A new sound made without a main window is kept but never plays.
    pub.DSPlaySoundFile(m_strClick.c_str());
    ASSERT_EQ(1, pub.GetSoundCount());
    CDSSound* pSound = pub.FindSound(m_strClick.c_str());
    EXPECT_FALSE(pSound->m_bUsable);
    EXPECT_EQ(0, PlayingCopies(pSound));
}

TEST_F(SoundTest, SwitchOffSilencesEffectsButNotMusic)
{
    // Adds the program folder to the process's DLL search path; the call at the end of the test
    // takes it out again.
    SetDllDirectoryA(quontest::ProgramFolder().c_str());
    CQVPub pub;
    pub.m_bSoundOn = FALSE;
    pub.DSPlaySoundFile(m_strClick.c_str());
    pub.DSPlaySoundRes(7);
    pub.PlaySoundFile(m_strClick.c_str());
    EXPECT_EQ(0, pub.GetSoundCount());
    // With the switch off, not even the device is opened.
    EXPECT_EQ(0, g_nCreated);

    // Must come before the first MIDI call, so that no real command is sent.
    SetMciSender(RecordMci);
    pub.PlayMidi("C:\\m\\a.mid");
    EXPECT_TRUE(pub.m_bMusicPlaying);
    pub.PlayMidi("C:\\m\\b.mid");  // closes the first piece
    pub.StopMidi();
    EXPECT_FALSE(pub.m_bMusicPlaying);
    SetMciSender(nullptr);
    // Each PlayMidi sends close, open and play, even when nothing is open yet, and StopMidi sends
    // one close: 3 + 3 + 1 = 7 commands. Only play names a window, the main window, to be
    // notified.
    const std::vector<std::pair<std::string, HWND>> expected = {
        {"close sq", nullptr}, {"open C:\\m\\a.mid type sequencer alias sq", nullptr}, {"play sq from 0 notify", m_main.m_hWnd},
        {"close sq", nullptr}, {"open C:\\m\\b.mid type sequencer alias sq", nullptr}, {"play sq from 0 notify", m_main.m_hWnd},
        {"close sq", nullptr},
    };
    EXPECT_EQ(expected, g_mci);

    int nId = pub.PlayMp3File((m_folder + "\\a.mp3").c_str(), 0);
    EXPECT_GT(nId, 0);
    // The name matches in another case, and after that the id is no longer known, hence the 0
    // below.
    EXPECT_EQ(1, pub.StopMp3File((m_folder + "\\A.MP3").c_str()));
    EXPECT_EQ(0, pub.StopMp3ById(nId));
    // The result is not the new volume. The 50 that was set shows in the next call, where a change
    // of 10 gives 60.
    EXPECT_EQ(99, pub.SetMusicVolume(150));  // 150 modulo 100
    EXPECT_EQ(60, pub.SetMusicVolumeD(10));
    EXPECT_EQ(0, pub.GetMusicMute());
    pub.SetMusicMute(1);
    EXPECT_EQ(1, pub.GetMusicMute());
    pub.SetMusicMute(0);
    int nA = pub.PlayMp3File("a.mp3", 1);
    pub.PlayMp3File("b.mp3", 1);
    // Removes one of the two pieces by its id, which leaves the other for CloseAllMusic.
    EXPECT_EQ(1, pub.DeleteMusic(nA));
    EXPECT_EQ(1, pub.CloseAllMusic());
    SetDllDirectoryA(nullptr);
}

}  // namespace
