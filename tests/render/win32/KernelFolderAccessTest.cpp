// On Windows the kernel module's folder admits this user alone: nothing of the temporary folder's
// access list (which may admit other users) reaches it. The system's own account may appear
// beside the user (Wine shows it for every file).

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "PanoramaRender.h"
#include "Utf8Path.h"
#include "timage.h"

namespace {

// Windows allocates the converted text, so it is copied into the result before LocalFree releases
// it. A SID that cannot be converted gives an empty string.
std::wstring sidText(PSID sid)
{
    wchar_t* text = nullptr;
    if (!ConvertSidToStringSidW(sid, &text))
        return {};
    std::wstring result = text;
    LocalFree(text);
    return result;
}

std::wstring processUser()
{
    HANDLE token = nullptr;
    OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token);
    DWORD size = 0;
    // Asked without a buffer, this call fails but stores the needed length in size; the second
    // call fills a buffer of that length.
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<uint8_t> user(size);
    GetTokenInformation(token, TokenUser, user.data(), size, &size);
    CloseHandle(token);
    // The SID pointer leads into the user buffer itself, so the text must be made while that
    // vector lives; the closed token no longer matters.
    return sidText(reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid);
}

}  // namespace

TEST(KernelModuleFolder, AdmitsThisUserAlone)
{
    timage panorama(64, 32, 4);
    PanoramaRender renderer(&panorama, 0, 360, -90, 90, true, true);
    ASSERT_TRUE(renderer.kernelReady()) << renderer.kernelFailure();
    const std::filesystem::path folder = pathFromUtf8(renderer.kernelPath()).parent_path();

    // acl will point into descriptor's memory: only descriptor is freed, and only after the loop
    // has read the entries.
    PACL acl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_EQ(GetNamedSecurityInfoW(folder.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                    nullptr, nullptr, &acl, nullptr, &descriptor),
              DWORD(ERROR_SUCCESS));
    ASSERT_NE(acl, nullptr) << "no access list: everyone may enter";
    const std::wstring user = processUser();
    bool userAdmitted = false;
    for (DWORD i = 0; i < acl->AceCount; ++i) {
        ACCESS_ALLOWED_ACE* ace = nullptr;
        ASSERT_TRUE(GetAce(acl, i, reinterpret_cast<void**>(&ace)));
        if (ace->Header.AceType != ACCESS_ALLOWED_ACE_TYPE)
            continue;
        // The SID is stored inside the entry, beginning at SidStart, so that field's address
        // serves as the PSID.
        const std::wstring admitted = sidText(&ace->SidStart);
        EXPECT_TRUE(admitted == user || admitted == L"S-1-5-18")
            << "admits " << utf8FromPath(admitted);
        userAdmitted = userAdmitted || admitted == user;
    }
    // Without this check a list with no allow entries would pass, since the loop would have
    // compared nothing.
    EXPECT_TRUE(userAdmitted);
    LocalFree(descriptor);
}
