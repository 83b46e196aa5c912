# Writes the development signing profile beside the executable: an XML property list inside
# a few envelope bytes, granting the Family Controls entitlement and expiring a week after the
# build, so that every branch of the full lock can run on a development machine.
#   cmake -DOUTPUT=<file> -DAPP_GROUP=<group id> -P WriteProvisioningProfile.cmake
if(NOT OUTPUT)
  message(FATAL_ERROR "OUTPUT is required")
endif()

# The real time, even when the build pins SOURCE_DATE_EPOCH for reproducible objects.
unset(ENV{SOURCE_DATE_EPOCH})
string(TIMESTAMP now_epoch "%s" UTC)
string(TIMESTAMP created "%Y-%m-%dT%H:%M:%SZ" UTC)
math(EXPR expires_epoch "${now_epoch} + 7 * 24 * 3600")
set(ENV{SOURCE_DATE_EPOCH} ${expires_epoch})
string(TIMESTAMP expires "%Y-%m-%dT%H:%M:%SZ" UTC)
unset(ENV{SOURCE_DATE_EPOCH})

# Stand-in for the signature envelope around the payload (never NUL: CMake strings cannot
# hold it).
string(ASCII 48 130 37 18 6 9 42 134 72 134 247 13 1 7 2 160 130 37 3 envelope_start)
string(ASCII 160 130 13 1 49 130 1 204 48 130 1 200 2 1 1 envelope_end)

set(payload "<?xml version=\"1.0\" encoding=\"UTF-8\"?>
<plist version=\"1.0\">
<dict>
\t<key>AppIDName</key>
\t<string>Steadfell</string>
\t<key>CreationDate</key>
\t<date>${created}</date>
\t<key>Entitlements</key>
\t<dict>
\t\t<key>application-identifier</key>
\t\t<string>app.brimlow</string>
\t\t<key>com.apple.developer.family-controls</key>
\t\t<true/>
\t\t<key>com.apple.security.application-groups</key>
\t\t<array>
\t\t\t<string>${APP_GROUP}</string>
\t\t</array>
\t</dict>
\t<key>ExpirationDate</key>
\t<date>${expires}</date>
\t<key>Name</key>
\t<string>Brimlow development</string>
\t<key>TimeToLive</key>
\t<integer>7</integer>
\t<key>Version</key>
\t<integer>1</integer>
</dict>
</plist>
")
file(WRITE "${OUTPUT}" "${envelope_start}${payload}${envelope_end}")
