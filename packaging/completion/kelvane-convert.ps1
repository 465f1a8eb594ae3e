# PowerShell completion for kelvane-convert. Load it in a session, or from
# your profile ($PROFILE), with:  . .\kelvane-convert.ps1
# It completes the options, their fixed values and the zone names the
# program itself lists (--list-zones).

$kelvaneConvertOptions = @(
    '--ceil', '--iso', '--format=', '--in-text', '--to-seconds', '--list-zones', '--show-zone',
    '--unit=', '--epoch=', '--id=', '--since=', '--until=', '--precision=', '--disambiguation=',
    '--dates', '--from-zone=', '--date-format=', '--date-order=', '--year=',
    '--threads=', '--zone=', '--help', '--version'
)
$kelvaneConvertValues = @{
    '--unit'           = @('s', 'ms', 'us', 'ns')
    '--precision'      = @('s', 'ms', 'us', 'ns')
    '--disambiguation' = @('compatible', 'earlier', 'later', 'reject')
    '--epoch'          = @('unix', 'filetime', 'ldap', 'ntfs', 'ticks', 'dotnet', 'webkit', 'chrome', 'cocoa',
                           'apple', 'mac-absolute', 'hfs', 'ntp', 'gps', 'excel', 'excel1904', 'ole')
    '--id'             = @('uuid', 'ulid', 'objectid', 'twitter', 'discord', 'snowflake=')
    '--date-order'     = @('dmy', 'mdy', 'ymd')
}

Register-ArgumentCompleter -Native -CommandName 'kelvane-convert', 'kelvane-convert.exe' -ScriptBlock {
    param($wordToComplete, $commandAst, $cursorPosition)

    $words = @($commandAst.CommandElements | ForEach-Object { $_.ToString() })
    $program = $words[0]
    # The word before the one completed: an option whose value comes next.
    $previous = ''
    if ($wordToComplete -eq '') {
        if ($words.Count -ge 2) { $previous = $words[-1] }
    } elseif ($words.Count -ge 3) {
        $previous = $words[-2]
    }

    $option = $null
    $prefix = ''
    $partial = $wordToComplete
    if ($wordToComplete -match '^(--[a-z-]+)=(.*)$') {
        $option = $Matches[1]
        $prefix = "$option="
        $partial = $Matches[2]
    } elseif ($previous -match '^--[a-z-]+$' -and $kelvaneConvertOptions -contains "$previous=") {
        $option = $previous
    }

    $candidates = @()
    if ($option -eq '--zone' -or $option -eq '--from-zone') {
        $candidates = @(& $program --list-zones 2>$null)
    } elseif ($option -and $kelvaneConvertValues.ContainsKey($option)) {
        $candidates = $kelvaneConvertValues[$option]
    } elseif (-not $option -and $wordToComplete.StartsWith('-')) {
        $candidates = $kelvaneConvertOptions
        $partial = $wordToComplete
    }

    $candidates | Where-Object { $_ -like "$partial*" } | ForEach-Object {
        $text = "$prefix$_"
        # A zone name with spaces, such as a Windows key, is quoted.
        if ($text -match '\s') { $text = "'$text'" }
        [System.Management.Automation.CompletionResult]::new($text, $_, 'ParameterValue', $_)
    }
}
