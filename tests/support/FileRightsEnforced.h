#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

// While it lives, the calling thread is held to the rights of files and folders even when the
// tests run as root (as in a container): the capability that lets root write anywhere
// (CAP_DAC_OVERRIDE) leaves the thread's effective set, and comes back afterwards. Without
// it nothing changes. Capabilities belong to a thread: what is checked must run on it.
class FileRightsEnforced
{
public:
    FileRightsEnforced() { _had = setOverride(false); }
    ~FileRightsEnforced()
    {
        if (_had)
            setOverride(true);
    }
    FileRightsEnforced(const FileRightsEnforced &) = delete;
    FileRightsEnforced &operator=(const FileRightsEnforced &) = delete;

private:
    static constexpr unsigned overrideBit = 1u << CAP_DAC_OVERRIDE;

    // Sets the capability on or off; answers whether it was on.
    static bool setOverride(bool on)
    {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
        if (syscall(SYS_capget, &header, data) != 0)
            return false;
        const bool was = data[0].effective & overrideBit;
        if (on)
            data[0].effective |= overrideBit;
        else
            data[0].effective &= ~overrideBit;
        syscall(SYS_capset, &header, data);
        return was;
    }

    bool _had = false;
};
