# The release package: Moxelu.exe and its read-me in one ZIP,
# build/windows/Moxelu-<version>-win32.zip, made by the package target:
#   cmake --build --preset windows --target package

# The read-me goes out in UTF-8 with a byte order mark and CR LF line
# breaks: Notepad on every Windows version then shows both languages, on a
# Chinese system and any other. The file in the tree stays plain UTF-8.
set(readme_source ${PROJECT_SOURCE_DIR}/resources/readme-zh-en.txt)
set(readme ${CMAKE_BINARY_DIR}/package/ReadMe.txt)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${readme_source})
file(READ ${readme_source} readme_text)
string(CONFIGURE "${readme_text}" readme_text @ONLY)  # the project version
string(REPLACE "\r\n" "\n" readme_text "${readme_text}")
string(REPLACE "\n" "\r\n" readme_text "${readme_text}")
string(ASCII 239 187 191 byte_order_mark)
file(WRITE ${readme} "${byte_order_mark}${readme_text}")

# Only these two files: nothing else that the build installs goes into the package.
install(TARGETS Moxelu RUNTIME DESTINATION . COMPONENT release)
install(FILES ${readme} DESTINATION . COMPONENT release)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME Moxelu)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME Moxelu-${PROJECT_VERSION}-win32)
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};release;/")
set(CPACK_STRIP_FILES ON)
include(CPack)
