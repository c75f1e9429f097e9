// The Windows platform layer, run under Wine by the test suite. Qt-free: it
// is built with the MinGW cross compiler from the platform's own files.
#include "SwitchAwayCases.h"
#include "platform/DataProtection.h"
#include "platform/ScreenAwakeLock.h"
#include "platform/SwitchAwayBlock.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Tallies shared by the whole run: check() adds to them and main() turns them into the exit code.
int passed = 0;
int failed = 0;

// Counts a failure and carries on rather than stopping the run, so a caller whose next steps
// depend on the result must test it again and leave by itself.
void check(bool ok, const std::string &what)
{
    if (ok) {
        ++passed;
    } else {
        ++failed;
        std::printf("FAIL: %s\n", what.c_str());
    }
}

void dataProtectionRoundTrips()
{
    std::string large(1 << 20, '\0');
    // 251 is prime and does not divide 131, so the bytes run through all the values 0 to 250
    // before repeating: 0, 131, 11 (262 - 251), and so on. The period of 251 does not line up with
    // power-of-two blocks, so swapped or repeated blocks would show in the comparison.
    for (size_t i = 0; i < large.size(); ++i)
        large[i] = char(i * 131 % 251);
    const struct
    {
        const char *name;
        std::string plain;
    } cases[] = {
        {"empty", ""},
        {"small", R"({"SESSDATA":"a%2Cb"})"},
        {"non-ASCII bytes", "\xe5\x84\xbf\xe7\xab\xa5\x00\xff\x80"},
        {"1 MiB", large},
    };
    for (const auto &c : cases) {
        const auto sealed = DataProtection::protect(c.plain, "");
        check(sealed.has_value(), std::string("protect ") + c.name);
        if (!sealed)
            continue;
        // Empty plain text is exempt here; for it only the round trip below counts.
        check(*sealed != c.plain || c.plain.empty(), std::string("sealed differs from the plain text: ") + c.name);
        const auto opened = DataProtection::unprotect(*sealed, "");
        check(opened && *opened == c.plain, std::string("round trip ") + c.name);
    }
}

// A sealed value changed on disk never opens to other bytes than were
// sealed: a change in the encrypted part is refused; Wine, unlike Windows,
// also opens a seal whose unsigned header bytes changed, to the original.
void damagedSealNeverOpensToOtherBytes()
{
    const std::string plain = R"({"SESSDATA":"secret","bili_jct":"token"})";
    const auto sealed = DataProtection::protect(plain, "");
    check(sealed.has_value(), "protect for the damage cases");
    if (!sealed)
        return;
    // Damages one byte at a time, each time on a fresh copy. XOR with a non-zero value always
    // changes the byte, so no pass tests the intact seal by accident.
    for (size_t at = 0; at < sealed->size(); ++at) {
        std::string damaged = *sealed;
        damaged[at] = char(damaged[at] ^ 0x5A);
        const auto opened = DataProtection::unprotect(damaged, "");
        check(!opened || *opened == plain, "a seal damaged at byte " + std::to_string(at) + " opened to other bytes");
    }
    std::string lastByte = *sealed;
    lastByte.back() = char(lastByte.back() ^ 1);
    check(!DataProtection::unprotect(lastByte, ""), "a damaged signature is refused");
    check(!DataProtection::unprotect(sealed->substr(0, sealed->size() / 2), ""), "a cut seal is refused");
    check(!DataProtection::unprotect("not sealed at all", ""), "plain bytes are refused");
}

// Reads the thread's execution state by setting the neutral one, which is
// what switchOff sets anyway.
EXECUTION_STATE currentExecutionState()
{
    return SetThreadExecutionState(ES_CONTINUOUS);
}

// Reading the state also resets it, so each check uses up what the lock has set.
void screenAwakeIsBalanced()
{
    const EXECUTION_STATE awake = ES_CONTINUOUS | ES_DISPLAY_REQUIRED | ES_SYSTEM_REQUIRED;
    auto lock = ScreenAwakeLock::forPlatform();
    lock->switchOn();
    check(currentExecutionState() == awake, "switchOn keeps display and system awake");
    // Switched on again because the check above has already put the thread back to the neutral
    // state; otherwise switchOff would have nothing to clear.
    lock->switchOn();
    lock->switchOff();
    check(currentExecutionState() == ES_CONTINUOUS, "switchOff leaves nothing held");
}

// Tests the decision alone, with no hook installed. The same table later goes through the real
// hook, so a failure only there points at the hook, not the rule.
void switchAwayKeysTable()
{
    for (const auto &c : SwitchAwayCases::cases)
        check(SwitchAwayKeys::swallows(c.press) == c.swallowed, std::string("switch-away key ") + c.name);
}

void switchAwayHookInstallsAndLeaves()
{
    check(!SwitchAwayBlock::engaged(), "no hook before engage");
    check(SwitchAwayBlock::engage(), "the keyboard hook installs");
    check(SwitchAwayBlock::engage() && SwitchAwayBlock::engaged(), "engaging twice keeps one hook");
    SwitchAwayBlock::release();
    // Two engages came before this single release: engaging is not counted, and one release is
    // enough.
    check(!SwitchAwayBlock::engaged(), "release removes the hook");
    SwitchAwayBlock::release();
    check(SwitchAwayBlock::engage(), "the hook installs again after release");
    // Leaves no hook behind, as the next test depends on installing its own hook before the block.
    SwitchAwayBlock::release();
}

// The key presses that went past the block: a hook installed before it runs after it.
std::vector<unsigned> passedOn;
bool markerCame = false;
// Must be a key that the block lets through and that no case uses, or press() would wait in vain
// or end early.
constexpr WORD marker = VK_F24;

LRESULT CALLBACK afterTheBlock(int code, WPARAM message, LPARAM data)
{
    // Only for HC_ACTION may data be read as the key structure. Keys pressed with Alt held arrive
    // as WM_SYSKEYDOWN, so Alt+Tab would be missed with WM_KEYDOWN alone.
    if (code == HC_ACTION && (message == WM_KEYDOWN || message == WM_SYSKEYDOWN)) {
        const unsigned key = reinterpret_cast<const KBDLLHOOKSTRUCT *>(data)->vkCode;
        if (key == marker)
            markerCame = true;
        else
            passedOn.push_back(key);
    }
    return CallNextHookEx(nullptr, code, message, data);
}

INPUT keyInput(unsigned key, bool up)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = WORD(key);
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return input;
}

// Presses the keys through the system's input, as a keyboard would, and
// waits for the marker pressed after them; false when it never came.
bool press(const SwitchAwayKeys::KeyPress &keys)
{
    std::vector<INPUT> inputs;
    if (keys.ctrl)
        inputs.push_back(keyInput(VK_CONTROL, false));
    if (keys.alt)
        inputs.push_back(keyInput(VK_MENU, false));
    inputs.push_back(keyInput(keys.virtualKey, false));
    inputs.push_back(keyInput(keys.virtualKey, true));
    if (keys.alt)
        inputs.push_back(keyInput(VK_MENU, true));
    if (keys.ctrl)
        inputs.push_back(keyInput(VK_CONTROL, true));
    // The marker goes last, after the modifiers are up, so it is a plain key press. Input is
    // handled in order, so once it arrives the keys before it have been through the hooks.
    inputs.push_back(keyInput(marker, false));
    inputs.push_back(keyInput(marker, true));
    // Cleared before sending, so that nothing from an earlier press counts and nothing from this
    // one is lost.
    passedOn.clear();
    markerCame = false;
    // SendInput returns how many events it inserted; with fewer than asked the marker may be
    // missing, so there is no point in waiting.
    if (SendInput(UINT(inputs.size()), inputs.data(), sizeof(INPUT)) != inputs.size())
        return false;
    // The hooks run on this thread while it waits for messages.
    const ULONGLONG deadline = GetTickCount64() + 10000;
    // Waits at most about ten seconds, waking at least every 50 ms to look at the deadline even
    // when no message comes.
    while (!markerCame && GetTickCount64() < deadline) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
    }
    return markerCame;
}

// Speaks only of the latest press(), and only means something when that returned true.
bool wentPast(unsigned key)
{
    return std::find(passedOn.begin(), passedOn.end(), key) != passedOn.end();
}

void switchAwayHookHoldsTheShortcutsBack()
{
    // Windows calls the newest hook first, so this one must be installed before the block engages.
    // The other way round it would see keys before the block could swallow them, and each
    // held-back case would fail.
    HHOOK next = SetWindowsHookExW(WH_KEYBOARD_LL, afterTheBlock, GetModuleHandleW(nullptr), 0);
    check(next != nullptr, "a hook to watch what goes past the block");
    if (!next)
        return;
    check(SwitchAwayBlock::engage(), "the block engages for the key cases");
    for (const auto &c : SwitchAwayCases::cases) {
        const std::string name = c.name;
        if (!press(c.press)) {
            check(false, "the keys of " + name + " went through the system");
            // Without the marker the record may be incomplete, and a missing key would wrongly
            // pass as held back.
            continue;
        }
        // The two must be opposites: a swallowed key must be absent from the record, any other
        // must be in it.
        check(wentPast(c.press.virtualKey) != c.swallowed,
              name + (c.swallowed ? " is held back by the hook" : " goes past the hook"));
    }
    SwitchAwayBlock::release();
    // The watching hook is still installed, so seeing Tab now shows that the block, not the test
    // setup, kept keys from it before.
    check(press({SwitchAwayKeys::Tab, true, false}) && wentPast(SwitchAwayKeys::Tab),
          "released, Alt+Tab goes past again");
    UnhookWindowsHookEx(next);
}

} // namespace

int main()
{
    dataProtectionRoundTrips();
    damagedSealNeverOpensToOtherBytes();
    screenAwakeIsBalanced();
    switchAwayKeysTable();
    switchAwayHookInstallsAndLeaves();
    switchAwayHookHoldsTheShortcutsBack();
    std::printf("%d passed, %d failed\n", passed, failed);
    // A non-zero exit code tells the test runner that at least one check failed.
    return failed == 0 ? 0 : 1;
}
