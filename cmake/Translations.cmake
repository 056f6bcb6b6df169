# The interface's translations: Qt Linguist files in translations/, the source language Russian.
#   channel-editor_en.ts  every text in English;
#   channel-editor_ru.ts  the Russian plural forms of the texts that hold a number (lupdate -pluralonly).
# They are compiled with the host's lrelease (qt6-l10n-tools; the Windows build uses the host's too)
# and embedded under :/i18n. Native builds check at build time that both files hold every text of
# the sources, translated, and nothing more (tools/ts-check); `make translations` brings them up to
# date with the sources, marking new texts unfinished.

# The rooms whose texts the editor shows; qdstool's own texts (cli/) are not translated.
set(QDS_TRANSLATED_SOURCES app data image io link print)
set(QDS_TS_DIR "${PROJECT_SOURCE_DIR}/translations")
set(QDS_TS_EN "${QDS_TS_DIR}/channel-editor_en.ts")
set(QDS_TS_RU "${QDS_TS_DIR}/channel-editor_ru.ts")

# Debian's own folder first: a plain `lrelease` on the path may be Qt 5's.
set(QDS_QT_HOST_BINS "${QT_HOST_PATH}/lib/qt6/bin" /usr/lib/qt6/bin)
find_program(QDS_LRELEASE NAMES lrelease PATHS ${QDS_QT_HOST_BINS} NO_DEFAULT_PATH)
find_program(QDS_LRELEASE NAMES lrelease-qt6 lrelease REQUIRED)
find_program(QDS_LUPDATE NAMES lupdate PATHS ${QDS_QT_HOST_BINS} NO_DEFAULT_PATH)
find_program(QDS_LUPDATE NAMES lupdate-qt6 lupdate REQUIRED)

# The program's catalogues as resources of the target, under :/i18n.
function(qds_add_translations target)
    set(qm_dir "${CMAKE_CURRENT_BINARY_DIR}/i18n")
    set(qms)
    foreach(ts IN ITEMS "${QDS_TS_EN}" "${QDS_TS_RU}")
        get_filename_component(name "${ts}" NAME_WE)
        set(qm "${qm_dir}/${name}.qm")
        add_custom_command(OUTPUT "${qm}"
            COMMAND ${CMAKE_COMMAND} -E make_directory "${qm_dir}"
            COMMAND ${QDS_LRELEASE} -silent "${ts}" -qm "${qm}"
            DEPENDS "${ts}" VERBATIM)
        list(APPEND qms "${qm}")
    endforeach()
    qt_add_resources(${target} "translations" PREFIX "/i18n" BASE "${qm_dir}" FILES ${qms})
endfunction()

# Both files checked against the sources whenever either changes; a failure names each entry.
function(qds_check_translations)
    set(sources)
    foreach(dir IN LISTS QDS_TRANSLATED_SOURCES)
        file(GLOB_RECURSE dir_sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${dir}/*.cpp"
             "${PROJECT_SOURCE_DIR}/${dir}/*.h")
        list(APPEND sources ${dir_sources})
    endforeach()
    list(TRANSFORM QDS_TRANSLATED_SOURCES PREPEND "${PROJECT_SOURCE_DIR}/" OUTPUT_VARIABLE dirs)
    set(stamp "${CMAKE_BINARY_DIR}/translations-checked.stamp")
    add_custom_command(OUTPUT "${stamp}"
        COMMAND ts-check --lupdate ${QDS_LUPDATE} --ts "${QDS_TS_EN}" ${dirs}
        COMMAND ts-check --lupdate ${QDS_LUPDATE} --ts "${QDS_TS_RU}" --plural-only ${dirs}
        COMMAND ${CMAKE_COMMAND} -E touch "${stamp}"
        DEPENDS ts-check "${QDS_TS_EN}" "${QDS_TS_RU}" ${sources}
        COMMENT "Checking the translations against the sources" VERBATIM)
    add_custom_target(check_translations ALL DEPENDS "${stamp}")

    # `make translations`: the files brought up to date with the sources, obsolete entries dropped.
    set(lupdate_options -silent -locations none -no-obsolete -source-language ru)
    add_custom_target(translations
        COMMAND ${QDS_LUPDATE} ${lupdate_options} -target-language en ${dirs} -ts "${QDS_TS_EN}"
        COMMAND ${QDS_LUPDATE} ${lupdate_options} -target-language ru -pluralonly ${dirs} -ts "${QDS_TS_RU}"
        COMMAND ts-check --lupdate ${QDS_LUPDATE} --ts "${QDS_TS_EN}" ${dirs} || true
        COMMAND ts-check --lupdate ${QDS_LUPDATE} --ts "${QDS_TS_RU}" --plural-only ${dirs} || true
        DEPENDS ts-check
        WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
        COMMENT "Updating translations/*.ts from the sources")
endfunction()

# Windows has no Qt translations folder of its own: Qt's Russian catalogues (Debian's
# qt6-translations-l10n on the build machine) go to "translations" beside the programs and the
# tests, where Languages::QtTranslationsFolder looks first, and from there into the zip.
if(WIN32)
    find_path(QDS_QT_TRANSLATIONS_DIR qtbase_ru.qm
        PATHS "${QT_HOST_PATH}/share/qt6/translations" /usr/share/qt6/translations
        NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
    foreach(dir IN ITEMS bin tests)
        file(COPY "${QDS_QT_TRANSLATIONS_DIR}/qtbase_ru.qm" "${QDS_QT_TRANSLATIONS_DIR}/qtserialport_ru.qm"
             DESTINATION "${CMAKE_BINARY_DIR}/${dir}/translations")
    endforeach()
endif()
