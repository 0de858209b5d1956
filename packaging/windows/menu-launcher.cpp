// The Start-menu entry's launcher: starts Ardeno.exe beside it the way the suite's launcher does
// ("Ardeno.exe ARDENO LOGIN"), with the login ARDENO_LOGIN when set, else the Windows user's name in
// capitals. Arguments given to it are passed on instead. The Windows counterpart of packaging/ardeno.sh.
#include <string>
#include <windows.h>

#include <lmcons.h>

namespace {

std::wstring login()
{
    wchar_t buffer[UNLEN + 1] = {};
    DWORD size = GetEnvironmentVariableW(L"ARDENO_LOGIN", buffer, UNLEN + 1);
    if (size > 0 && size <= UNLEN)
        return {buffer, size};
    size = UNLEN + 1;
    if (GetUserNameW(buffer, &size) == 0 || size == 0)
        return {};
    std::wstring name(buffer, size - 1);
    CharUpperBuffW(name.data(), static_cast<DWORD>(name.size()));
    return name;
}

std::wstring programBeside()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    return path.substr(0, path.find_last_of(L'\\') + 1) + L"Ardeno.exe";
}

} // namespace

int WINAPI wWinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, PWSTR arguments, int /*show*/)
{
    const std::wstring program = programBeside();
    std::wstring command = L"\"" + program + L"\" ";
    command += (arguments != nullptr && arguments[0] != L'\0') ? std::wstring(arguments)
                                                               : L"ARDENO \"" + login() + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                       &startup, &process) == 0) {
        MessageBoxW(nullptr, (L"Não foi possível iniciar " + program).c_str(), L"Ardeno",
                    MB_ICONERROR | MB_OK);
        return 1;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return 0;
}
