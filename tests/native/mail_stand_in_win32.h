#pragma once

#include <chrono>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <windows.h>

// After windows.h, whose definitions it needs.
#include <shlwapi.h>

// Registers `command` as the mailto handler under `root` (HKEY_CURRENT_USER or HKEY_LOCAL_MACHINE), and takes
// it away again: the key is deleted when there was none, or the command that was there is put back.
class MailHandlerOverride
{
public:
    MailHandlerOverride(HKEY root, const std::wstring& command) : m_root(root)
    {
        HKEY existing = nullptr;
        m_existed = ::RegOpenKeyExW(m_root, kMailto, 0, KEY_READ, &existing) == ERROR_SUCCESS;
        if (m_existed) {
            ::RegCloseKey(existing);
            m_previous = readCommand(m_hadCommand);
        } else {
            ::RegSetKeyValueW(m_root, kMailto, L"URL Protocol", REG_SZ, L"", sizeof(wchar_t));
        }
        m_set = ::RegSetKeyValueW(m_root, kCommand, nullptr, REG_SZ, command.c_str(),
                                  static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
    }
    ~MailHandlerOverride()
    {
        if (!m_existed) {
            ::RegDeleteTreeW(m_root, kMailto);
        } else if (m_hadCommand) {
            ::RegSetKeyValueW(m_root, kCommand, nullptr, REG_SZ, m_previous.c_str(),
                              static_cast<DWORD>((m_previous.size() + 1) * sizeof(wchar_t)));
        } else {
            ::RegDeleteKeyValueW(m_root, kCommand, nullptr);
        }
    }
    MailHandlerOverride(const MailHandlerOverride&) = delete;
    MailHandlerOverride& operator=(const MailHandlerOverride&) = delete;

    bool isSet() const { return m_set; }

private:
    static constexpr const wchar_t* kMailto = L"Software\\Classes\\mailto";
    static constexpr const wchar_t* kCommand = L"Software\\Classes\\mailto\\shell\\open\\command";

    std::wstring readCommand(bool& found) const
    {
        std::wstring value(4096, L'\0');
        DWORD size = static_cast<DWORD>(value.size() * sizeof(wchar_t));
        found = ::RegGetValueW(m_root, kCommand, nullptr, RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, nullptr,
                               value.data(), &size) == ERROR_SUCCESS;
        value.resize(found ? std::wcslen(value.c_str()) : 0);
        return value;
    }

    HKEY m_root;
    bool m_existed = false;
    bool m_hadCommand = false;
    std::wstring m_previous;
    bool m_set = false;
};

// The command that opening a mailto link would run, as the shell looks it up.
inline std::wstring mailtoCommand()
{
    std::wstring command(4096, L'\0');
    DWORD length = static_cast<DWORD>(command.size());
    if (::AssocQueryStringW(ASSOCF_NONE, ASSOCSTR_COMMAND, L"mailto", L"open", command.data(), &length) != S_OK) {
        return {};
    }
    command.resize(std::wcslen(command.c_str()));
    return command;
}

// A stand-in for the mail program (mail_stand_in.exe, built beside the tests) registered as the mailto handler
// for as long as this object lives. Under the user's classes, which win on Windows, and under the machine's too
// where the shell looks only there (Wine 8). The stand-in writes the link it is given to `output`.
class MailStandIn
{
public:
    MailStandIn(const std::filesystem::path& standIn, std::filesystem::path output)
        : m_program(standIn), m_output(std::move(output)),
          m_command(L"\"" + standIn.wstring() + L"\" \"" + m_output.wstring() + L"\" \"%1\""),
          m_forTheUser(HKEY_CURRENT_USER, m_command)
    {
        if (mailtoCommand() != m_command) {
            m_forTheMachine.emplace(HKEY_LOCAL_MACHINE, m_command);
        }
    }

    // Nothing may be opened unless this holds: a real mail program or a browser would come up.
    bool isWhatTheShellStarts() const { return std::filesystem::exists(m_program) && mailtoCommand() == m_command; }

    // The link the stand-in received, once it has written it; nothing if it was not started within `limit`.
    std::optional<std::string> waitForLink(std::chrono::milliseconds limit) const
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!std::filesystem::exists(m_output)) {
            if (std::chrono::steady_clock::now() >= deadline) {
                return std::nullopt;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        std::ifstream in(m_output, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::filesystem::path m_program;
    std::filesystem::path m_output;
    std::wstring m_command;
    MailHandlerOverride m_forTheUser;
    std::optional<MailHandlerOverride> m_forTheMachine;
};
