# The Debian package (`make deb`): both programs in /usr/bin, the desktop entry, the .qds MIME
# type, the icons in the hicolor theme, qdstool's manual page and the copyright file. CPack
# builds it; dpkg-shlibdeps finds what the programs link against (the Qt libraries and their
# platform plugins come with them). Debian's triggers update the MIME, desktop and icon caches.
include(GNUInstallDirs)

set(QDS_PACKAGING_DIR "${PROJECT_SOURCE_DIR}/packaging")
set(QDS_PACKAGE_BUILD_DIR "${CMAKE_BINARY_DIR}/packaging")

# Icons from app/icons: the program's and the .qds document's, drawn at the usual sizes.
set(QDS_ICON_SIZES 16 32 48 64 128 256)
set(package_files)
foreach(icon IN ITEMS channel-editor qds-document)
    if(icon STREQUAL "channel-editor")
        set(context apps)
        set(theme_name channel-editor)
    else()
        set(context mimetypes)
        set(theme_name application-x-di20-qds)
    endif()
    qds_render_icon(pngs "${QDS_PACKAGE_BUILD_DIR}/icons" ${icon} ${QDS_ICON_SIZES})
    foreach(size png IN ZIP_LISTS QDS_ICON_SIZES pngs)
        install(FILES "${png}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/${context}"
                RENAME "${theme_name}.png")
    endforeach()
    install(FILES "${PROJECT_SOURCE_DIR}/app/icons/${icon}.svg"
            DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/${context}" RENAME "${theme_name}.svg")
    list(APPEND package_files ${pngs})
endforeach()

# The manual page, compressed as Debian keeps them (no time stamp, so the package is reproducible).
find_program(QDS_GZIP gzip REQUIRED)
set(man_page "${QDS_PACKAGE_BUILD_DIR}/qdstool.1.gz")
add_custom_command(OUTPUT "${man_page}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${QDS_PACKAGE_BUILD_DIR}"
    COMMAND ${QDS_GZIP} -9nc "${QDS_PACKAGING_DIR}/qdstool.1" > "${man_page}"
    DEPENDS "${QDS_PACKAGING_DIR}/qdstool.1")
list(APPEND package_files "${man_page}")
add_custom_target(package_files ALL DEPENDS ${package_files})

install(TARGETS channel-editor qdstool RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(FILES "${QDS_PACKAGING_DIR}/channel-editor.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${QDS_PACKAGING_DIR}/channel-editor.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/mime/packages")
install(FILES "${man_page}" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
install(FILES "${QDS_PACKAGING_DIR}/copyright" DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/channel-editor")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME channel-editor)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "Example Software")
set(CPACK_PACKAGE_CONTACT "Example Software <support@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "channel list editor for the Tavrix DI-20 satellite receiver")
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "channel list editor for the Tavrix DI-20 satellite receiver\n"
    "Downloads the receiver's satellite, transponder and channel lists over a serial\n"
    "cable, edits them in linked grids, saves them as .qds image files and sends them\n"
    "back. qdstool does the same from scripts: dump, resave, diff, CSV and PDF.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.example.org")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own Russian texts (file dialogs, buttons) are in Debian's translations package.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_STRIP_FILES ON)
include(CPack)
