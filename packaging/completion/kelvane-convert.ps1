# PowerShell completion for kelvane-convert. Load it in a session, or from
# your profile ($PROFILE), with:  . .\kelvane-convert.ps1
# Taken from a downloaded ZIP, it loads once unblocked: Unblock-File .\kelvane-convert.ps1
# It completes the options, their fixed values and the zone names the
# program itself lists (--list-zones). Made by kelvane-convert
# --generate=complete-powershell from its own table of options.

$kelvaneConvertOptions = @(
    '--iso', '--format=', '--in-text', '--to-seconds', '--list-zones', '--show-zone', '--ceil', '--unit=', '--epoch=', '--id=', '--since=', '--until=', '--merge', '-H', '--with-filename', '--dates', '--from-zone=', '--date-format=', '--date-order=', '--year=', '--precision=', '--disambiguation=', '--threads=', '--zone=', '-h', '--help', '--version', '--'
)
$kelvaneConvertValues = @{
    '--unit' = @('s', 'ms', 'us', 'ns')
    '--epoch' = @('unix', 'filetime', 'ldap', 'ntfs', 'ticks', 'dotnet', 'webkit', 'chrome', 'cocoa', 'apple', 'mac-absolute', 'hfs', 'ntp', 'gps', 'excel', 'excel1904', 'ole')
    '--id' = @('uuid', 'ulid', 'objectid', 'twitter', 'discord', 'snowflake=')
    '--date-order' = @('dmy', 'mdy', 'ymd')
    '--precision' = @('s', 'ms', 'us', 'ns')
    '--disambiguation' = @('compatible', 'earlier', 'later', 'reject')
}
$kelvaneConvertZoneOptions = @('--from-zone', '--zone')

Register-ArgumentCompleter -Native -CommandName 'kelvane-convert', 'kelvane-convert.exe' -ScriptBlock {
    param($wordToComplete, $commandAst, $cursorPosition)

    # A word as the program gets it: a quoted one without its quotes.
    $textOf = {
        param($element)
        if ($element -is [System.Management.Automation.Language.StringConstantExpressionAst]) { $element.Value }
        else { $element.Extent.Text }
    }
    $elements = @($commandAst.CommandElements)
    # The program as typed, so that a quoted path with spaces still runs.
    $program = & $textOf $elements[0]

    # Only what stands before the cursor counts: in a line edited in its
    # middle, the word completed is the one the cursor is in, cut there.
    $before = @()
    $word = ''
    foreach ($element in ($elements | Select-Object -Skip 1)) {
        $extent = $element.Extent
        if ($extent.EndOffset -lt $cursorPosition) {
            $before += & $textOf $element
        } else {
            if ($extent.StartOffset -le $cursorPosition) {
                $word = $extent.Text.Substring(0, $cursorPosition - $extent.StartOffset)
            }
            break
        }
    }
    $word = $word.TrimStart([char]39, [char]34)
    # With --in-text every word that is no option is a file to read, and
    # after "--" every word is; without it they are texts.
    $files = $false
    foreach ($typed in $before) {
        if ($typed -eq '--') { break }
        if ($typed -like '--in*' -and '--in-text'.StartsWith($typed)) { $files = $true }
    }
    if ($files -and $before -contains '--') {
        return [System.Management.Automation.CompletionCompleters]::CompleteFilename($word)
    }
    if ($before -contains '--') { return }
    # The word before the one completed: an option whose value comes next.
    $previous = if ($before.Count -ge 1) { $before[-1] } else { '' }

    $option = $null
    $prefix = ''
    $partial = $word
    if ($word -match '^(--[a-z-]+)=(.*)$') {
        $option = $Matches[1]
        $prefix = "$option="
        $partial = $Matches[2]
    } elseif ($previous -match '^--[a-z-]+$' -and $kelvaneConvertOptions -contains "$previous=") {
        $option = $previous
    }

    $candidates = @()
    if ($option -and $kelvaneConvertZoneOptions -contains $option) {
        $candidates = @(& $program --list-zones 2>$null)
    } elseif ($option -and $kelvaneConvertValues.ContainsKey($option)) {
        $candidates = $kelvaneConvertValues[$option]
    } elseif (-not $option -and $word.StartsWith('-')) {
        $candidates = $kelvaneConvertOptions
    } elseif (-not $option -and $files) {
        return [System.Management.Automation.CompletionCompleters]::CompleteFilename($word)
    }

    $candidates | Where-Object { $_ -like "$partial*" } | ForEach-Object {
        $text = "$prefix$_"
        # A zone name with spaces, such as a Windows key, is quoted.
        if ($text -match '\s') { $text = "'$text'" }
        [System.Management.Automation.CompletionResult]::new($text, $_, 'ParameterValue', $_)
    }
}
