# The Debian package (`make deb`): both programs in /usr/bin, the desktop entry, the .qds MIME
# type, the icons in the hicolor theme, the software centres' metainfo, both manual pages,
# the changelog and the copyright file. CPack builds it; dpkg-shlibdeps finds what the programs
# link against (the Qt libraries and their platform plugins come with them). Debian's triggers update the MIME, desktop and icon caches.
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

# The manual pages and the changelog, compressed as Debian keeps them (no time stamp, so the
# package is reproducible).
find_program(QDS_GZIP gzip REQUIRED)
function(qds_gzip_file source gz)
    add_custom_command(OUTPUT "${gz}"
        COMMAND ${CMAKE_COMMAND} -E make_directory "${QDS_PACKAGE_BUILD_DIR}"
        COMMAND ${QDS_GZIP} -9nc "${source}" > "${gz}"
        DEPENDS "${source}")
endfunction()
set(man_pages)
foreach(page IN ITEMS qdstool channel-editor)
    set(man_page "${QDS_PACKAGE_BUILD_DIR}/${page}.1.gz")
    qds_gzip_file("${QDS_PACKAGING_DIR}/${page}.1" "${man_page}")
    list(APPEND man_pages "${man_page}")
endforeach()
list(APPEND package_files ${man_pages})

# Who makes the package, and its version: the program's, then the packaging's own revision.
set(QDS_DEBIAN_REVISION 1)
set(QDS_DEBIAN_VERSION "${PROJECT_VERSION}-${QDS_DEBIAN_REVISION}")
set(QDS_MAINTAINER "Channel Editor for DI-20 developers <maintainers@users.noreply.c-seed-85ebc9b0.example>")
configure_file("${QDS_PACKAGING_DIR}/changelog.in" "${QDS_PACKAGE_BUILD_DIR}/changelog.Debian" @ONLY)
set(changelog "${QDS_PACKAGE_BUILD_DIR}/changelog.Debian.gz")
qds_gzip_file("${QDS_PACKAGE_BUILD_DIR}/changelog.Debian" "${changelog}")
list(APPEND package_files "${changelog}")

add_custom_target(package_files ALL DEPENDS ${package_files})

install(TARGETS channel-editor qdstool RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
# The desktop entry's name is the program's id; the software centres' metainfo uses the same.
set(QDS_APP_ID example.c_seed_85ebc9b0.ChannelEditor)
install(FILES "${QDS_PACKAGING_DIR}/${QDS_APP_ID}.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${QDS_PACKAGING_DIR}/channel-editor.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/mime/packages")
install(FILES "${QDS_PACKAGING_DIR}/${QDS_APP_ID}.metainfo.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
install(FILES ${man_pages} DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
install(FILES "${QDS_PACKAGING_DIR}/copyright" "${changelog}" DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/channel-editor")
# What lintian says of a package that is not uploaded to Debian, and why it does not apply.
install(FILES "${QDS_PACKAGING_DIR}/lintian-overrides" DESTINATION "${CMAKE_INSTALL_DATADIR}/lintian/overrides"
        RENAME channel-editor)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME channel-editor)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "Channel Editor for DI-20 developers")
set(CPACK_PACKAGE_CONTACT "${QDS_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QDS_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_RELEASE ${QDS_DEBIAN_REVISION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "channel list editor for the Tavrix DI-20 satellite receiver")
# CPack puts the summary first; the long description goes on from it, in lines of 80 columns.
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Keeps the receiver's satellites, transponders and channels in linked grids.\n"
    "It downloads the lists over a serial cable, edits them in place, puts them\n"
    "in order, saves them as .qds image files and sends them back. qdstool does\n"
    "the same from scripts: dump, resave, diff, CSV, PDF and the transfers.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own Russian texts (file dialogs, buttons) are in Debian's translations package.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_STRIP_FILES ON)
include(CPack)
