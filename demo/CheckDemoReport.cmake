# Runs the demonstration for one second at gain 0.25 (a factor of 0.5) and checks its report: exit
# code 0, the input's sine at half of full scale, the output at half of that.
execute_process(COMMAND ${WINE_RUN} ${DEMO} --seconds 1 --gain 0.25
  RESULT_VARIABLE result OUTPUT_VARIABLE report ERROR_VARIABLE errors TIMEOUT 100)
message("${report}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "QX47Demo ended with ${result}: ${errors}")
endif()

function(expect_level label peak_low peak_high rms_low rms_high)
  if(NOT report MATCHES "${label} peak ([0-9.]+) \\([^)]*\\), RMS ([0-9.]+)")
    message(FATAL_ERROR "no line \"${label}\" in the report")
  endif()
  set(peak ${CMAKE_MATCH_1})
  set(rms ${CMAKE_MATCH_2})
  if(peak LESS ${peak_low} OR peak GREATER ${peak_high} OR rms LESS ${rms_low} OR rms GREATER ${rms_high})
    message(FATAL_ERROR "${label} peak ${peak}, RMS ${rms}: expected peak ${peak_low}..${peak_high}, RMS ${rms_low}..${rms_high}")
  endif()
endfunction()

# A sine of amplitude 0.5: peak 0.5, RMS 0.354; through a factor of 0.5: peak 0.25, RMS 0.177.
expect_level("Input level  \\(output 2, straight through\\):" 0.495 0.505 0.350 0.358)
expect_level("Output level \\(output 1, through the gain\\):" 0.245 0.255 0.173 0.181)
if(NOT report MATCHES "Measured gain x[0-9.]+, expected x0\\.500: OK")
  message(FATAL_ERROR "the report does not confirm the gain")
endif()
