// Ravento's application object: start-up, the modes, the application commands and shut-down.
#include "converter/app/ConverterApp.h"

#include "converter/app/CommandLineOptions.h"
#include "converter/app/ConverterResource.h"
#include "converter/app/SettingsSheet.h"
#include "converter/dialogs/AudioExtractorDialog.h"
#include "converter/dialogs/ConverterDialog.h"
#include "converter/dialogs/GifMakerDialog.h"
#include "engine/SystemHelpers.h"
#include "framework/Effects.h"
#include "framework/StdIds.h"
#include "toolkit/AboutDlg.h"
#include "toolkit/UpdateCheck.h"

const wchar_t kConverterRegistryKey[] = L"Tarvelo Software";

BEGIN_MESSAGE_MAP(CConverterApp, CWinApp)
    ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
    ON_COMMAND(ID_SETTINGS, OnSettings)
    ON_COMMAND(ID_OPEN_NEW_WINDOW, OnOpenNewWindow)
    ON_COMMAND(ID_WEB_SITE, OnWebSite)
    ON_COMMAND(ID_CHECK_UPDATES, OnCheckForUpdates)
    ON_COMMAND(ID_EMAIL_US, OnEmailUs)
END_MESSAGE_MAP()

CConverterApp::CConverterApp() : CWinApp(L"Ravento"), m_bSettingsLoaded(false), m_bPresetsLoaded(false)
{
    // Makes the app's members reachable through the matching getters for other code. The
    // destructor clears them in reverse order.
    SetConverterEnvironment(&m_environment);
    SetConverterSettings(&m_settings);
    SetConverterPresetStore(&m_presets);
}

CConverterApp::~CConverterApp()
{
    m_presets.Categories.RemoveAll();
    SetConverterPresetStore(nullptr);
    SetConverterSettings(nullptr);
    SetConverterEnvironment(nullptr);
}

BOOL CConverterApp::InitInstance()
{
    // Each step needs the one before it. A failure returns FALSE before m_bSettingsLoaded or
    // m_bPresetsLoaded is set, so ExitInstance saves nothing that was not loaded.
    if (!AfxOleInit())
        return FALSE;
    Enable3dControls();
    SetRegistryKey(kConverterRegistryKey);
    if (m_environment.Init() != 0)
        return FALSE;
    if (m_settings.Load() != 0)
        return FALSE;
    m_bSettingsLoaded = true;
    // LoadDefaultPresets fails only when the catalogue cannot be built. An unusable presets file
    // still gives 0 and is reported just below.
    if (m_presets.LoadDefaultPresets() != 0)
        return FALSE;
    m_bPresetsLoaded = true;
    // Once, before any dialog: the user's own presets are not shown in this run.
    TellPresetsFileProblem(m_presets);
    CCommandLineOptions options;
    options.ParseProcessCommandLine();
    RunMode(options);
    // Returning FALSE once the dialog closes ends the program without entering the message loop.
    return FALSE;
}

CString GetPresetsFileProblemText(const CPresetStore& store)
{
    // For example, FileProblem 1 with KeptCopy set gives the other-version sentence, the path, the
    // built-in sentence and where the copy was kept; FileProblem 0 gives empty text.
    if (store.FileProblem == 0)
        return CString();
    CString text;
    text.Format(store.FileProblem > 0 ? L"The presets file is of another version and was not read:\n%s"
                                      : L"The presets file could not be read:\n%s",
                store.Path.GetString());
    text += L"\n\nThe built-in presets are used instead. ";
    if (store.KeptCopy.IsEmpty()) {
        text += L"The file could not be moved aside, so it is left as it is and changes to the presets are not saved.";
    } else {
        CString kept;
        kept.Format(store.FileProblem > 0 ? L"The file was kept as:\n%s" : L"The damaged file was kept as:\n%s",
                    store.KeptCopy.GetString());
        text += kept;
    }
    return text;
}

void TellPresetsFileProblem(const CPresetStore& store)
{
    const CString text = GetPresetsFileProblemText(store);
    if (!text.IsEmpty())
        AfxMessageBox(text, MB_OK | MB_ICONWARNING);
}

int SavePresets(CPresetStore& store, bool afterChange)
{
    // UnsavedChange becomes 1 on a change, 0 on a successful save, and 2 once a failure has been
    // reported. At exit (afterChange false) a failure is reported only when it is still 1, so a 2
    // from an earlier report stays silent.
    if (afterChange)
        store.UnsavedChange = 1;
    DWORD error = 0;
    const int result = store.Save(&error);
    if (result == 0)
        store.UnsavedChange = 0;
    // A result of 1 (nothing written) also returns here, leaving UnsavedChange as it was.
    if (result >= 0 || store.UnsavedChange != 1)
        return result;
    store.UnsavedChange = 2;
    // Over a file it could not move aside, start-up has said that changes are not saved.
    if (store.FileProblem != 0 && store.KeptCopy.IsEmpty())
        return result;
    CString text;
    if (error)
        text.Format(L"Cannot save presets file:\n%s\n\n%s", store.Path.GetString(), GetSystemErrorText(error).GetString());
    else
        text.Format(L"Cannot save presets file:\n%s", store.Path.GetString());
    text += afterChange ? L"\n\nThe changes to the presets are used until Ravento closes, but not kept after it."
                        : L"\n\nThe last changes to the presets are lost.";
    AfxMessageBox(text, MB_OK | MB_ICONWARNING);
    return result;
}

INT_PTR CConverterApp::RunMode(const CCommandLineOptions& options)
{
    switch (options.mode) {
    case CONVERTER_MODE_AUDIO_EXTRACTOR:
        return RunAudioExtractorDialog(options);
    case CONVERTER_MODE_GIF_MAKER:
        return RunGifMakerDialog(options);
    default:
        return RunConverterDialog(options);
    }
}

namespace {

template <class Dialog>
INT_PTR RunDialog(CWinApp& app, const CCommandLineOptions& options, BOOL autoStart)
{
    Dialog dialog;
    // m_pMainWnd points at the dialog only while DoModal runs and is cleared before the dialog
    // object goes out of scope.
    app.m_pMainWnd = &dialog;
    dialog.TakeCommandLine(options, autoStart);
    const INT_PTR result = dialog.DoModal();
    app.m_pMainWnd = nullptr;
    return result;
}

}  // namespace

INT_PTR CConverterApp::RunConverterDialog(const CCommandLineOptions& options)
{
    return RunDialog<CConverterDialog>(*this, options, m_settings.autoStart);
}

INT_PTR CConverterApp::RunAudioExtractorDialog(const CCommandLineOptions& options)
{
    return RunDialog<CAudioExtractorDialog>(*this, options, m_settings.autoStart);
}

INT_PTR CConverterApp::RunGifMakerDialog(const CCommandLineOptions& options)
{
    return RunDialog<CGifMakerDialog>(*this, options, m_settings.autoStart);
}

int CConverterApp::ExitInstance()
{
    // A start-up that ended early saves nothing: the defaults in memory would replace the user's
    // settings and presets.
    if (m_bPresetsLoaded)
        SavePresets(m_presets, false);
    if (m_bSettingsLoaded)
        m_settings.Save();
    return CWinApp::ExitInstance();
}

void CConverterApp::OnAppAbout()
{
    CAboutDlg about(IDD_ABOUTBOX_CONVERTER, AfxGetMainWnd());
    about.DoModal();
}

void CConverterApp::OnSettings()
{
    CSettingsSheet sheet(AfxGetMainWnd());
    // The settings are saved only when the sheet ends with OK.
    if (sheet.DoModal() == IDOK)
        m_settings.Save();
}

void CConverterApp::OnOpenNewWindow()
{
    wchar_t path[1024] = L"";
    // Starts another copy of this executable, with no arguments, only when its path could be
    // obtained.
    if (GetModuleFileNameW(nullptr, path, 1023) == 0)
        return;
    FwShellExecute(nullptr, nullptr, path, nullptr, nullptr, SW_SHOW);
}

void CConverterApp::OnWebSite()
{
    FwShellExecute(nullptr, L"open", m_environment.GetWebSiteUrl(), nullptr, nullptr, SW_SHOWNORMAL);
}

void CConverterApp::OnCheckForUpdates()
{
    StartUpdateCheck(m_environment.GetUpdateFeedUrl(), L"3.3.0", 0, FALSE);
}

void CConverterApp::OnEmailUs()
{
    CAboutDlg::SendSupportMail();
}
