# Unity builds: each target's sources are compiled in batches of 16 files, one compiler run
# per batch, so the headers, the template code they instantiate and the sanitizer instrumentation
# of that code are compiled once per batch instead of once per file (most of a clean build's
# time). -DQUARVO_UNITY_BUILD=OFF compiles each file on its own.
#
# A source that defines a file-local name (in an anonymous namespace, or a file-scope alias or
# constant) that another source of its target defines differently (or that a header of the
# target declares), or that opens a namespace at file scope (using namespace) whose names
# another source defines, cannot share a batch with it: it is listed below with its target and
# compiled on its own. A new source that clashes so fails to compile in its batch
# ("redefinition of ...", "... is ambiguous"): list it here, or give its name a narrower scope.
option(QUARVO_UNITY_BUILD "Compile each target's sources in batches (unity build)" ON)
set(CMAKE_UNITY_BUILD ${QUARVO_UNITY_BUILD})
set(QUARVO_UNITY_BATCH_SIZE 16 CACHE STRING "Sources per unity batch (0: one batch per target)")
set(CMAKE_UNITY_BUILD_BATCH_SIZE ${QUARVO_UNITY_BATCH_SIZE})
# Each batched target's own sources, one "target<TAB>file" line each, read by the check.
set(QUARVO_UNITY_SOURCE_LIST "${PROJECT_BINARY_DIR}/unity-sources.txt")
if(QUARVO_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # Inside a batch GCC takes the included sources for headers and warns about every type of
    # a source's anonymous namespace used by another type (coroutine frames included).
    add_compile_options(-Wno-subobject-linkage)
endif()

set(QUARVO_OWN_UNITS
    accounting_tests tests/accounting/HostileFileTest.cpp
    accounting_tests tests/accounting/InvoiceLineTest.cpp
    accounting_tests tests/accounting/InvoiceTest.cpp
    app_data app/data/accounting/customer/QuarvoComptaCustomerDataSet.cpp
    app_data app/data/accounting/customer/QuarvoComptaCustomerSql.cpp
    app_data app/data/accounting/invoice/QuarvoComptaAccountingDocumentDataSet.cpp
    app_data app/data/accounting/invoice/QuarvoComptaAccountingDocumentPaymentSql.cpp
    app_data app/data/accounting/invoice/QuarvoComptaAccountingDocumentSql.cpp
    app_data app/data/accounting/invoice/QuarvoComptaInvoiceFormulas.cpp
    app_data app/data/accounting/invoice/QuarvoComptaInvoiceSets.cpp
    app_data app/data/accounting/invoiceline/QuarvoComptaAccountingDocumentDetailDataSet.cpp
    app_data app/data/accounting/invoiceline/QuarvoComptaAccountingDocumentDetailSql.cpp
    app_data app/data/accounting/link/QuarvoCompta.cpp
    app_data app/data/accounting/reader/AccountingReaderWorker.cpp
    app_data app/data/api/Api.cpp
    app_data app/data/api/ApiResponses.cpp
    app_data app/data/backup/BackupControler.cpp
    app_data app/data/customer/CustomerRelink.cpp
    app_data app/data/paymentrequest/PaymentRequestApiMessage.cpp
    app_data app/data/paymentrequestdetail/PaymentRequestDetailHelper.cpp
    app_data app/data/paymentrequestdetail/PaymentRequestDetailModel.cpp
    app_data app/data/paymentrequestdetail/PaymentRequestDetailSql.cpp
    app_data app/data/paymentrequestdetail/PaymentRequestDetailUtils.cpp
    app_data app/data/search/SearchDataSet.cpp
    app_ui app/screens/customer/edit/CustomerPrefill.cpp
    app_ui app/screens/paymentrequest/edit/PaymentRequestEditCustomForm.cpp
    app_ui app/screens/paymentrequest/list/PaymentRequestListController.cpp
    app_ui app/screens/paymentrequest/list/PaymentRequestListRoads.cpp
    app_ui app/screens/paymentrequest/send/PaymentRequestSend.cpp
    app_ui app/screens/urssaf_login/ShowUrssafLoginEditDialog.cpp
    charts_tests tests/charts/DashboardChartsTest.cpp
    charts_tests tests/charts/DashboardSeriesTest.cpp
    charts_tests tests/charts/ZuChartPieTest.cpp
    charts_tests tests/charts/ZuLegendTest.cpp
    common_package common/core/database/StoreSchema.cpp
    common_package common/core/lists/ReferenceFile.cpp
    common_package common/core/storage/assetUtils.cpp
    common_package common/core/values/DataUtils.cpp
    common_package common/core/values/Strings.cpp
    common_package common/email/EmailValidator.cpp
    common_widgets common/widgets/dialogs/Dialogs.cpp
    common_widgets common/widgets/dialogs/ZuDialogButtons.cpp
    common_widgets common/widgets/dialogs/dialogRecords.cpp
    common_widgets common/widgets/display/ZuText.cpp
    common_widgets common/widgets/display/vellText.cpp
    common_widgets common/widgets/feedback/ZuSnackBar.cpp
    common_widgets common/widgets/input/autocomplete/InputTextAutoComplete.cpp
    common_widgets common/widgets/input/city/InputCityPickerList.cpp
    common_widgets common/widgets/input/date/ZuInputDateDesktopPicker.cpp
    common_widgets common/widgets/input/decoration/vellInputDecoration.cpp
    common_widgets common/widgets/input/field/FieldFrame.cpp
    common_widgets common/widgets/input/suggestions/SuggestionOverlay.cpp
    common_widgets common/widgets/scroll/IndexedScrollView.cpp
    dates_tests tests/dates/DateFieldTest.cpp
    inputs_tests tests/inputs/CityPickerTest.cpp
    inputs_tests tests/inputs/ComboTest.cpp
    inputs_tests tests/inputs/ZuInputTextTest.cpp
    listview_tests tests/listview/MenuPlacementTest.cpp
    screen-tour tools/screen-tour/CustomerStops.cpp
    screen-tour tools/screen-tour/PaymentRequestStops.cpp
    screen-tour tools/screen-tour/SettingsStops.cpp
    screens_tests tests/screens/paymentrequest/DashboardJoinTest.cpp
    screens_tests tests/screens/paymentrequest/RequestEditTest.cpp
    screens_tests tests/screens/paymentrequest/RequestSendTest.cpp
    screens_tests tests/screens/paymentrequest/RequestWiringTest.cpp
    screens_tests tests/screens/search/SearchPeriodTest.cpp
    screens_tests tests/screens/search/SearchResultsTest.cpp
    values_tests tests/values/DateTest.cpp
    values_tests tests/values/IdentifierValidatorsTest.cpp
    widgets_tests tests/widgets/ZuTextTest.cpp)

# Targets compiled file by file: the fuzzer (clang only, never checked in batches here) puts
# sources of app_data that clash together.
set(QUARVO_OWN_UNIT_TARGETS fuzz_api_answers)

# Every target of the build, in the folders under `dir`.
function(_quarvo_targets_under dir out)
    get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
    foreach(sub ${subdirs})
        _quarvo_targets_under("${sub}" more)
        list(APPEND targets ${more})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The project's own .cpp files of `target` (generated and outside files left out), absolute.
function(_quarvo_own_sources target out)
    get_target_property(sources ${target} SOURCES)
    get_target_property(dir ${target} SOURCE_DIR)
    set(own)
    foreach(source ${sources})
        if(NOT source MATCHES "\\.cpp$")
            continue()
        endif()
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${dir}" NORMALIZE OUTPUT_VARIABLE path)
        cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${path}" NORMALIZE inside)
        cmake_path(IS_PREFIX PROJECT_BINARY_DIR "${path}" NORMALIZE generated)
        if(inside AND NOT generated)
            list(APPEND own "${path}")
        endif()
    endforeach()
    set(${out} ${own} PARENT_SCOPE)
endfunction()

# A list naming a file or target that is gone fails the configure (else it would be kept
# forever). A missing target is only known for sure when every kind of target is built.
function(_quarvo_check_entry list target file)
    if(file AND NOT EXISTS "${PROJECT_SOURCE_DIR}/${file}")
        message(FATAL_ERROR "${list}: ${file} (target ${target}) does not exist")
    endif()
    if(NOT TARGET ${target})
        if(QUARVO_BUILD_TESTS AND QUARVO_BUILD_TOOLS AND QUARVO_BUILD_BENCHMARKS)
            message(FATAL_ERROR "${list}: no target ${target}")
        endif()
        return()
    endif()
    if(file)
        _quarvo_own_sources(${target} sources)
        if(NOT "${PROJECT_SOURCE_DIR}/${file}" IN_LIST sources)
            message(FATAL_ERROR "${list}: target ${target} does not compile ${file}")
        endif()
    endif()
endfunction()

# Called once every target exists (end of the top-level CMakeLists.txt): applies the lists
# above and writes, for the unity rule's check, each batched target's own sources.
function(quarvo_unity_exclusions)
    foreach(target ${QUARVO_OWN_UNIT_TARGETS})
        _quarvo_check_entry(QUARVO_OWN_UNIT_TARGETS ${target} "")
        if(TARGET ${target})
            set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)
        endif()
    endforeach()
    set(units ${QUARVO_OWN_UNITS})
    while(units)
        list(POP_FRONT units target file)
        _quarvo_check_entry(QUARVO_OWN_UNITS ${target} ${file})
        if(TARGET ${target})
            set_source_files_properties("${PROJECT_SOURCE_DIR}/${file}" TARGET_DIRECTORY ${target}
                PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
        endif()
    endwhile()

    _quarvo_targets_under("${PROJECT_SOURCE_DIR}" targets)
    set(lines "")
    foreach(target ${targets})
        get_target_property(type ${target} TYPE)
        get_target_property(batched ${target} UNITY_BUILD)
        if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY" OR NOT batched)
            continue()
        endif()
        _quarvo_own_sources(${target} sources)
        foreach(source ${sources})
            get_source_file_property(alone "${source}" TARGET_DIRECTORY ${target}
                SKIP_UNITY_BUILD_INCLUSION)
            if(NOT alone)
                string(APPEND lines "${target}\t${source}\n")
            endif()
        endforeach()
    endforeach()
    file(GENERATE OUTPUT "${QUARVO_UNITY_SOURCE_LIST}" CONTENT "${lines}")
endfunction()
